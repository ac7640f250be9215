/*
 * Drives the player's bike through three phases. Until BatDauChay is set, Update builds or drains
 * revs and launch charge according to the throttle. DeBa turns both into a starting speed and
 * starts the repeating TangTocDo, which changes the speed in fixed steps while Update moves the
 * bike every tick. DaSo judges each shift by the progress in the current gear and adjusts the
 * bonus speed TocDoAo, and the line contacts report to GameConTroller. XulyTool and DeBa rewrite
 * figures in XeHienTai, so each has to run just once per loaded record.
 */
#include "race/PlayerController.h"

#include <algorithm>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "data/PhanTram.h"
#include "engine/animator.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "engine/visual.h"
#include "race/GameConTroller.h"
#include "race/LaunchCharge.h"
#include "race/ShiftWindow.h"
#include "race/SpeedStep.h"
#include "race/TimeSlip.h"

namespace {

// Shift judgement colours: result text, then its glow layer.
constexpr engine::Color kPerfectMain{0, 253, 221, 255}, kPerfectGlow{184, 255, 0, 255};
constexpr engine::Color kEarlyMain{255, 245, 0, 255}, kEarlyGlow{255, 174, 0, 255};
constexpr engine::Color kLateMain{255, 0, 0, 255}, kLateGlow{255, 0, 0, 0};

std::size_t Idx(int g) { return static_cast<std::size_t>(g); }

}  // namespace

void PlayerController::Awake() {
  XeHienTai = Pelnox::DownloadDragInformation(store());
  delayDeBa = 0;
  // The model shows the chosen bike; the front end picks its look from these.
  if (ShowOject) {
    if (auto* v = ShowOject->GetComponent<engine::Visual>()) {
      const int he = store().GetInt(Keys::HePlayer);
      v->shade = he;
      const char* key = Keys::XeDangChonOf(he);
      // A class without a key of its own falls back to variant 0.
      v->variant = key ? store().GetInt(key) : 0;
    }
  }
}

void PlayerController::Start() {
  if (GameControlObject) gct = GameControlObject->GetComponent<GameConTroller>();
  if (ShowOject) SobjectAni = ShowOject->GetComponent<engine::Animator>();
  if (DiemHuong) DHrig = DiemHuong->GetComponent<engine::Body>();
  if (Statusbar) statusBar = Statusbar->GetComponent<BikeHud>();
  // The class rates are read once here, so Update does not query the store every tick.
  MucXocGa = LayMucxocTheoHe();
  HesoTraGa = LayHesoTraGaTheoHe();
  HesoTraDelay = LayHesoTraDelayTheoHe();
  Invoke<&PlayerController::sansang>("sansang", 0.2f);
  // Scales the gear figures in place; a second call would apply the tuning on top of itself.
  XulyTool();
}

int PlayerController::TopGear() const {
  // Both arrays are indexed by gear, so the shorter one sets the limit: SoCapSo 7 with seven
  // entries in each gives top gear 6, but with five entries gives 4. For empty arrays last is -1,
  // which still satisfies clamp's need for a lower bound not above the upper.
  const int last = static_cast<int>(std::min(XeHienTai.TocDoCaoNhatTaiCapSo.size(),
                                             XeHienTai.GiaTocTaiCapSo.size())) -
                   1;
  // In 64 bits: SoCapSo comes from the store. An empty record (0) has gear -1.
  return static_cast<int>(
      std::clamp(std::int64_t{XeHienTai.SoCapSo} - 1, std::int64_t{-1}, std::int64_t{last}));
}

void PlayerController::sansang() {
  if (khoiControl) khoiControl->GaAnti();
}

// A gear without a key reads as 0, which XulyTool takes as the far low end of the slider, not as
// neutral.
float PlayerController::GiatriToolcuaGear(int gear) {
  const char* key = Keys::DragToolOf(gear);
  return key ? store().GetFloat(key) : 0.0f;
}

void PlayerController::XulyTool() {
  const float Pg = PhantramCongtruGiatoc;
  const float Pm = PhantramCongtruMaxspeed;
  // Gears count from 1 and entry 0 is left untouched. A top gear of -1 skips the loop.
  for (int g = 1; g <= TopGear(); ++g) {
    // The slider trades acceleration against top speed, with 0.5 as neutral. With Pg and Pm both
    // 10, a gear of acceleration 20 and top speed 40 becomes 19 and 42 at 0.25 (k = 50), and 21
    // and 38 at 0.75. At either end k is 100 and the full percentages apply.
    const float v = GiatriToolcuaGear(g);
    float& A = XeHienTai.GiaTocTaiCapSo[Idx(g)];
    float& T = XeHienTai.TocDoCaoNhatTaiCapSo[Idx(g)];
    if (v < 0.5f) {
      const float k = 100 - 200 * v;
      A = A - k * (A * Pg / 100) / 100;
      T = T + k * (T * Pm / 100) / 100;
    } else if (v > 0.5f) {
      const float k = 200 * v - 100;
      A = A + k * (A * Pg / 100) / 100;
      T = T - k * (T * Pm / 100) / 100;
    }
  }
}

float PlayerController::LayMucxocTheoHe() {
  return launch_charge::RevRise(store().GetInt(Keys::HePlayer));
}

float PlayerController::LayHesoTraGaTheoHe() {
  return launch_charge::RevFall(store().GetInt(Keys::HePlayer));
}

float PlayerController::LayHesoTraDelayTheoHe() {
  return launch_charge::ChargeDrain(store().GetInt(Keys::HePlayer));
}

// The bonus for the first perfect shift. DaSo doubles it from there, so class 1 goes 5, 10, 20. An
// unknown class gets 0 and therefore never builds a bonus.
float PlayerController::LayTocdoaoTheoHe() {
  switch (store().GetInt(Keys::HePlayer)) {
    case 0:
      return 3;
    case 1:
      return 5;
    case 2:
      return 7;
    default:
      return 0;
  }
}

void PlayerController::Update() {
  const float dt = time().deltaTime();
  if (!GameConTroller::BatDauChay) {
    if (IsNetPress) {
      // For class 0 the revs fill in about 0.43 s (100 / 230) and fall from full in about 0.49 s
      // (100 / 202.4).
      Xoc = std::min(Xoc + MucXocGa * dt, 100.0f);
      // DeBa uses at most 1 of this charge. The other 2 are a reserve that drains first, so a full
      // launch stays possible for a while after the throttle is let go. The 3 must match
      // kMaxCharge, from which launch_charge::Timings works out that time.
      delayDeBa = std::min(delayDeBa + XeHienTai.DelayDeBa * dt, 3.0f);
      if (danHoi) danHoi->Net();
      if (khoiControl) khoiControl->Net();
      if (CharHienTai) CharHienTai->Xoc(1);
    } else {
      Xoc = std::max(Xoc - MucXocGa * HesoTraGa * dt, 0.0f);
      delayDeBa = std::max(delayDeBa - XeHienTai.DelayDeBa * HesoTraDelay * dt, 0.0f);
      if (danHoi) danHoi->BatThongGa(Xoc / 100);
      if (khoiControl) khoiControl->ThongGa();
      if (CharHienTai) CharHienTai->Xoc(0);
    }
    // Without this return the bike could move before its launch.
    return;
  }
  // The bonus is added here and not stored in TocDoHienTai, so losing it takes effect on the next
  // tick without touching the gear speed.
  transform().MoveForward((TocDoHienTai + TocDoAo) * dt);
  if (ShowOject && DiemHuong) ShowOject->transform().LookAt(DiemHuong->transform());
}

void PlayerController::TangTocDo() {
  SpeedStep(*this);
  if (danHoi) {
    // Once the finish is crossed the steps go on, but each one stops the running sound instead of
    // setting its volume.
    if (CanDich)
      danHoi->TatChay();
    else
      danHoi->Chay(PhanTramTocDoThat / 100);
  }
  if (auto* t = trace())
    t->Emit(
        "step",
        {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("bike", "player"),
         engine::TraceField::Int("gear", CapSoHienTai),
         engine::TraceField::Num("speed", TocDoHienTai), engine::TraceField::Num("bonus", TocDoAo),
         engine::TraceField::Num("progress", PhanTramTocDoHienTai),
         engine::TraceField::Num("real", PhanTramTocDoThat)},
        "step");
}

void PlayerController::SetNullFX() {
  if (danHoi) danHoi->DestroyDanHoi();
  // Cleared as well as destroyed, because the speed steps keep running and test this pointer.
  danHoi = nullptr;
}

void PlayerController::DeBa() {
  float& T1 = XeHienTai.TocDoCaoNhatTaiCapSo[1];
  const float t = std::clamp(Xoc / 100, 0.0f, 1.0f);
  // Revs at launch lower first gear's top speed, down to its MaxSpeedKhiXoc share at full revs.
  // With a top of 100 and a share of 0.8, 50 revs give 100 - 0.5 * 20 = 90.
  T1 = T1 - t * (T1 - T1 * XeHienTai.MaxSpeedKhiXoc);
  // The reserve above 1 earns nothing extra: a charge of 0.4 starts at 40% of TocDoDeBa, while 1
  // and 3 both start at 100%. The time slip and the trace below receive the capped value.
  if (delayDeBa > 1) delayDeBa = 1;
  TocDoHienTai = XeHienTai.TocDoDeBa * delayDeBa;
  if (danHoi) {
    danHoi->BatDeBa(Xoc / 100);
    danHoi->TatGaAnti();
  }
  if (SobjectAni) {
    // The added 0.3 keeps the animation speed above zero when launching without revs.
    SobjectAni->SetFloat("DeBaSpeed", XeHienTai.GiaTocTaiCapSo[Idx(CapSoHienTai)] * t + 0.3f);
    SobjectAni->SetFloat("DeBaStyle", static_cast<float>(random().Range(0, 1)));
    SobjectAni->SetBool("DeBa", true);
  }
  Invoke<&PlayerController::TatAni>("TatAni", 0.5f);
  // The first step runs now, then every 0.1 s of game time.
  TangTocDo();
  InvokeRepeating<&PlayerController::TangTocDo>("TangTocDo", 0.1f, 0.1f);
  if (khoiControl) khoiControl->Chay();
  if (CharHienTai) CharHienTai->DeBa();
  if (auto* slip = Slip()) slip->NotePlayerLaunch(time().time(), Xoc, delayDeBa);
  if (auto* tr = trace())
    tr->Emit(
        "launch",
        {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("bike", "player"),
         engine::TraceField::Num("revs", Xoc), engine::TraceField::Num("charge", delayDeBa),
         engine::TraceField::Num("gear1_top", T1)});
}

void PlayerController::DaSo() {
  if (!GameConTroller::BatDauChay || CapSoHienTai >= TopGear()) return;
  // Kept in a local because the member is reset below, while the time slip and the trace still
  // need the judged figure. Below 50 no branch applies: the shift goes through without a verdict,
  // and bonus and streak stay as they are.
  const float p = PhanTramTocDoHienTai;
  const char* result = nullptr;
  if (InPerfectWindow(p)) {
    result = "PERFECT";
    if (statusBar) statusBar->SetDasoResult(result, kPerfectMain, kPerfectGlow);
    // Doubles with each further perfect shift, for class 2 as 7, 14, 28. An early shift keeps the
    // bonus but ends the streak, and a late one loses both.
    TocDoAo = TocDoAo == 0 ? LayTocdoaoTheoHe() : TocDoAo * 2;
    if (statusBar) statusBar->ThongBaoTangSpeedUp();
    ++PerfectCount;
    // From the third perfect shift in a row the rider's pose replaces the front lift.
    if (PerfectCount >= 3) {
      if (CharHienTai) CharHienTai->NamXoe();
    } else {
      BocDau(1);
    }
  } else if (p >= 50 && p < kPerfectFrom) {
    result = "early";
    if (statusBar) statusBar->SetDasoResult(result, kEarlyMain, kEarlyGlow);
    PerfectCount = 0;
    if (CharHienTai) CharHienTai->NgoiChay();
  } else if (p >= kPerfectTo) {
    result = "late";
    if (statusBar) statusBar->SetDasoResult(result, kLateMain, kLateGlow);
    // The loss is announced only when there was a bonus to lose.
    if (TocDoAo != 0) {
      TocDoAo = 0;
      if (statusBar) statusBar->ThongBaoGiamSpeedUp();
    }
    // Called before the gear goes up, so BocDau divides by the gear being left.
    BocDau(0.5f);
    PerfectCount = 0;
    if (CharHienTai) CharHienTai->NgoiChay();
  }
  const int from = CapSoHienTai;
  ++CapSoHienTai;
  IsDaSo = true;
  TocDoDaSo = TocDoHienTai;
  // The new gear has come no way yet: a second release before its first speed
  // step must not be judged again on the old gear's figure.
  PhanTramTocDoHienTai = 0;
  if (auto* slip = Slip()) slip->NoteShift(from, CapSoHienTai, p, result, time().time());
  if (danHoi) danHoi->daSo();
  if (CharHienTai) {
    // The gear is already the new one here: 1 to 2 plays Chay, and the shift animation starts with
    // 2 to 3.
    if (CapSoHienTai >= 3)
      CharHienTai->DaSo();
    else
      CharHienTai->Chay();
  }
  if (auto* t = trace()) {
    const engine::TraceField res =
        result ? engine::TraceField::Str("result", result) : engine::TraceField::Null("result");
    t->Emit("shift",
            {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("bike", "player"),
             engine::TraceField::Int("from", from), engine::TraceField::Int("to", CapSoHienTai),
             res, engine::TraceField::Num("progress", p), engine::TraceField::Num("bonus", TocDoAo),
             engine::TraceField::Int("streak", PerfectCount)});
  }
}

// The clutch can go in a scene's first tick, before Start has looked anything up.
TimeSlip* PlayerController::Slip() {
  if (!gct && GameControlObject) gct = GameControlObject->GetComponent<GameConTroller>();
  // Fills in timeSlip even if the race object's own Start has not run yet.
  if (gct) gct->Resolve();
  return gct ? gct->timeSlip : nullptr;
}

void PlayerController::BocDau(float HeSoBocDau) {
  // The model faces this aim point, so throwing the point upward tips the bike up. A perfect shift
  // gives 40 in every gear; a late one gives 20 divided by the gear, so 20 leaving first and 5
  // leaving fourth.
  float v = 40 * HeSoBocDau;
  if (HeSoBocDau < 0.6f) v /= static_cast<float>(CapSoHienTai);
  if (DHrig) DHrig->SetVelocity({0, v, 0});
}

void PlayerController::TatAni() {
  if (SobjectAni) SobjectAni->enabled = false;
}

void PlayerController::OnContactBegin(engine::GameObject& other) {
  if (other.name == "Vach_XuatPhat") {
    if (auto* t = trace())
      t->Emit("contact", {engine::TraceField::Num("t", time().time()),
                          engine::TraceField::Str("bike", "player"),
                          engine::TraceField::Str("line", "Vach_XuatPhat"),
                          engine::TraceField::Bool("before_go", !GameConTroller::BatDauDem)});
    // The clock flag decides: touching the start line before the go lamp is a false start, and
    // afterwards it is only traced.
    if (!GameConTroller::BatDauDem && gct) gct->DeLoi();
  }
  if (other.name == "Vach_Dich") {
    if (auto* t = trace())
      t->Emit("contact", {engine::TraceField::Num("t", time().time()),
                          engine::TraceField::Str("bike", "player"),
                          engine::TraceField::Str("line", "Vach_Dich"),
                          engine::TraceField::Num("speed", TocDoHienTai + TocDoAo)});
    // VeDich takes the speed for the result at this moment. CanDich then makes the following speed
    // steps silence the running sound.
    if (gct) gct->VeDich();
    CanDich = true;
    if (danHoi) danHoi->BatVeDich(PhanTramTocDoThat / 100);
  }
}

float PlayerController::LayPhanTram(float Value, float PhanTramCanLay) {
  // The leading :: picks the free function; without it the method would call itself forever.
  return ::LayPhanTram(Value, PhanTramCanLay);
}

float PlayerController::KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return ::KiemTraPhanTram(Value, SoCanKiemTra);
}

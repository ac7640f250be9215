/*
 * Drives the opponent's bike from the wait at the line to the finish. Before the start Update
 * blips the throttle around a random rev target; DeBa then sets the launch speed and starts
 * TangTocDo, which steps the speed every 0.1 s and schedules the gear changes that DaSo carries
 * out. Between those steps Update moves the bike at the current speed. The RaceLevel in the store
 * picks the rev targets, launch speed and shift delays, and contacts with the two lines report to
 * the game controller.
 */
#include "race/AIcontroller.h"

#include <algorithm>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "data/PhanTram.h"
#include "engine/animator.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/trace.h"
#include "engine/visual.h"
#include "race/GameConTroller.h"
#include "race/SpeedStep.h"
#include "race/TimeSlip.h"

namespace {
std::size_t Idx(int g) { return static_cast<std::size_t>(g); }
}  // namespace

// Loads the opponent's bike record, which the later methods rely on. The look comes from the store
// as well: an HeAI without a key of its own gets variant 0.
void AIcontroller::Awake() {
  if (gameController) gct = gameController->GetComponent<GameConTroller>();
  XeHienTai = Pelnox::DownloadAIDragInformation(store());
  delayDeBa = XeHienTai.DelayDeBa;
  if (ShowOject) {
    SobjectAni = ShowOject->GetComponent<engine::Animator>();
    if (auto* v = ShowOject->GetComponent<engine::Visual>()) {
      const int he = store().GetInt(Keys::HeAI);
      v->shade = he;
      const char* key = Keys::XeDangChonAIOf(he);
      v->variant = key ? store().GetInt(key) : 0;
    }
  }
}

void AIcontroller::Start() {
  if (DiemHuong) DHrig = DiemHuong->GetComponent<engine::Body>();
  // The ready pose and idle sound come 0.2 s later through sansang, while the first rev target is
  // drawn at once from the whole range 0 to 80.
  Invoke<&AIcontroller::sansang>("sansang", 0.2f);
  MucXocLyTuong = random().Range(0.0f, 80.0f);
  ThoiGianChoXoc = 0;
}

int AIcontroller::TopGear() const {
  // The last index that both per-gear tables have. With SoCapSo 6 and tables of 7 and 5 entries it
  // is 4, so the result is min(5, 4) = 4. Empty tables give -1, which keeps the clamp's bounds in
  // order.
  const int last = static_cast<int>(std::min(XeHienTai.TocDoCaoNhatTaiCapSo.size(),
                                             XeHienTai.GiaTocTaiCapSo.size())) -
                   1;
  // In 64 bits: SoCapSo comes from the store. An empty record (0) has gear -1.
  return static_cast<int>(
      std::clamp(std::int64_t{XeHienTai.SoCapSo} - 1, std::int64_t{-1}, std::int64_t{last}));
}

void AIcontroller::sansang() {
  // When the player rides alone there is no opponent to make ready.
  if (GameConTroller::RidesAlone(store().GetInt(Keys::SingleMode))) return;
  if (khoiControl) khoiControl->GaAnti();
  if (CharHienTai) CharHienTai->SanSang();
}

void AIcontroller::Update() {
  const float dt = time().deltaTime();
  // Once BatDauDem is set the bike only moves, and the revving below is over. The speed itself
  // changes in TangTocDo, not here.
  if (GameConTroller::BatDauDem) {
    transform().MoveForward(TocDoHienTai * dt);
    if (ShowOject && DiemHuong) ShowOject->transform().LookAt(DiemHuong->transform());
    return;
  }
  if (!ChoPhepXoc) return;
  // The throttle opens only below the target and with no wait left. Reaching the target draws a
  // new one and a wait, during which the revs fall: from 60 a wait of 0.45 s brings them to about
  // 37.5 before they may rise again.
  if (Xoc < MucXocLyTuong && ThoiGianChoXoc <= 0) {
    OnXoc();
    if (Xoc >= MucXocLyTuong) RefreshXocOption();
  } else {
    OnThongGa();
  }
  ThoiGianChoXoc = std::max(ThoiGianChoXoc - dt, 0.0f);
}

void AIcontroller::OnXoc() {
  // Revs climb 150 a second and fall 50 a second, within 0 to 100, so going from 0 to 60 takes 0.4
  // s.
  Xoc = std::min(Xoc + 150 * time().deltaTime(), 100.0f);
  if (danHoi) danHoi->Net();
  if (khoiControl) khoiControl->Net();
  if (CharHienTai) CharHienTai->Xoc(1);
}

void AIcontroller::OnThongGa() {
  Xoc = std::max(Xoc - 50 * time().deltaTime(), 0.0f);
  if (danHoi) danHoi->BatThongGa(Xoc / 100);
  if (khoiControl) khoiControl->ThongGa();
  if (CharHienTai) CharHienTai->Xoc(0);
}

void AIcontroller::RefreshXocOption() {
  // A level outside 0 to 3 keeps the previous target and wait.
  switch (store().GetInt(Keys::RaceLevel)) {
    case 0:
      MucXocLyTuong = random().Range(50.0f, 60.0f);
      ThoiGianChoXoc = random().Range(0.4f, 0.5f);
      break;
    case 1:
    case 3:
      MucXocLyTuong = random().Range(5.0f, 10.0f);
      ThoiGianChoXoc = random().Range(0.0f, 0.1f);
      break;
    case 2:
      MucXocLyTuong = random().Range(20.0f, 30.0f);
      ThoiGianChoXoc = random().Range(0.3f, 0.4f);
      break;
    default:
      break;
  }
}

void AIcontroller::DeBa() {
  // T1 is a reference, so the launch changes gear 1's entry in XeHienTai itself. At Xoc 0 it stays
  // as loaded; a second call would scale the already changed value again.
  float& T1 = XeHienTai.TocDoCaoNhatTaiCapSo[1];
  const float M = XeHienTai.MaxSpeedKhiXoc;
  T1 = T1 - Xoc * (T1 * (1 - M) / 100) / 100;
  // A share of the bike's launch speed: with TocDoDeBa 40 level 0 starts at 30 and level 2 at
  // 38.8. This must be set before the first TangTocDo below.
  switch (store().GetInt(Keys::RaceLevel)) {
    case 0:
      TocDoHienTai = 0.75f * XeHienTai.TocDoDeBa;
      break;
    case 1:
      TocDoHienTai = 0.9f * XeHienTai.TocDoDeBa;
      break;
    case 2:
      TocDoHienTai = 0.97f * XeHienTai.TocDoDeBa;
      break;
    case 3:
      TocDoHienTai = 0.75f * XeHienTai.TocDoDeBa;
      break;
    default:
      break;
  }
  if (danHoi) {
    danHoi->BatDeBa(Xoc / 100);
    danHoi->TatGaAnti();
  }
  if (gct) gct->Resolve();
  // timeSlip is read only after Resolve has run; keep that order.
  if (gct && gct->timeSlip) gct->timeSlip->NoteOpponentLaunch(time().time());
  if (auto* tr = trace())
    tr->Emit("launch",
             {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("bike", "ai"),
              engine::TraceField::Num("revs", Xoc), engine::TraceField::Num("speed", TocDoHienTai),
              engine::TraceField::Num("gear1_top", T1)});
  // The first step runs now, then every 0.1 s of game time.
  TangTocDo();
  InvokeRepeating<&AIcontroller::TangTocDo>("TangTocDo", 0.1f, 0.1f);
  if (SobjectAni) {
    const float t = std::clamp(Xoc / 100, 0.0f, 1.0f);
    SobjectAni->SetFloat("DeBaSpeed", XeHienTai.GiaTocTaiCapSo[Idx(CapSoHienTai)] * t + 0.3f);
    SobjectAni->SetFloat("DeBaStyle", static_cast<float>(random().Range(0, 1)));
    SobjectAni->SetBool("DeBa", true);
  }
  // The launch animation gets half a second, then TatAni switches the animator off.
  Invoke<&AIcontroller::TatAni>("TatAni", 0.5f);
  if (khoiControl) khoiControl->Chay();
  if (CharHienTai) CharHienTai->DeBa();
}

void AIcontroller::TangTocDo() {
  SpeedStep(*this);
  // One shift is scheduled when the gear is used up. ChoDaSo stays set until DaSo has shifted, so
  // the steps that run during the delay do not schedule more. In top gear DaSo returns before
  // clearing it, which ends the scheduling.
  if (PhanTramTocDoHienTai >= 100 && !ChoDaSo) {
    // Minus one means no shift: a level outside 0 to 3 leaves it there, and the bike stays in its
    // gear.
    float delay = -1;
    switch (store().GetInt(Keys::RaceLevel)) {
      case 0:
        delay = random().Range(0.3f, 0.45f);
        break;
      case 1:
        delay = random().Range(0.2f, 0.3f);
        break;
      case 2:
        delay = random().Range(0.0f, 0.1f);
        break;
      case 3:
        delay = random().Range(0.0f, 0.05f);
        break;
      default:
        break;
    }
    if (delay >= 0) {
      Invoke<&AIcontroller::DaSo>("DaSo", delay);
      ChoDaSo = true;
    }
  }
  if (danHoi) {
    // After the finish line the running sound is no longer fed.
    if (CanDich)
      danHoi->TatChay();
    else
      danHoi->Chay(PhanTramTocDoThat / 100);
  }
  if (auto* t = trace())
    t->Emit("step",
            {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("bike", "ai"),
             engine::TraceField::Int("gear", CapSoHienTai),
             engine::TraceField::Num("speed", TocDoHienTai), engine::TraceField::Num("bonus", 0.0),
             engine::TraceField::Num("progress", PhanTramTocDoHienTai),
             engine::TraceField::Num("real", PhanTramTocDoThat)},
            "step");
}

void AIcontroller::DaSo() {
  if (!GameConTroller::BatDauDem || CapSoHienTai >= TopGear()) return;
  // Must come before the gear goes up, since the kick is divided by the gear being left: 40 from
  // gear 1, 20 from gear 2.
  BocDau();
  const int from = CapSoHienTai;
  ++CapSoHienTai;
  IsDaSo = true;
  // Keeps the speed at the moment of the shift.
  TocDoDaSo = TocDoHienTai;
  if (danHoi) danHoi->daSo();
  if (CapSoHienTai < 3) {
    if (CharHienTai) CharHienTai->Chay();
  } else {
    // From gear 3 on the rider either lies down or kicks. Lying down needs gear 4 and a lucky
    // draw; a rider already down shifts with DaSo instead of lying down again.
    bool lieDown = false;
    bool kick = true;
    switch (store().GetInt(Keys::RaceLevel)) {
      case 0:
        break;
      case 1:
        // The draw stands before the gear test, so gear 3 uses up a random number too. Swapping
        // the two would change the draws that follow.
        lieDown = random().Range(1, 9) <= 3 && CapSoHienTai >= 4;
        break;
      case 2:
      case 3:
        lieDown = random().Range(1, 9) <= 5 && CapSoHienTai >= 4;
        break;
      default:
        kick = false;
        break;
    }
    if (CharHienTai) {
      if (lieDown) {
        if (CharHienTai->IsNamXoe())
          CharHienTai->DaSo();
        else
          CharHienTai->NamXoe();
      } else if (kick) {
        CharHienTai->DaSo();
      }
    }
  }
  ChoDaSo = false;
  if (auto* t = trace())
    t->Emit("shift",
            {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("bike", "ai"),
             engine::TraceField::Int("from", from), engine::TraceField::Int("to", CapSoHienTai),
             engine::TraceField::Null("result")});
}

void AIcontroller::BocDau() {
  if (DHrig) DHrig->SetVelocity({0, 40.0f / static_cast<float>(CapSoHienTai), 0});
}

void AIcontroller::TatAni() {
  if (SobjectAni) SobjectAni->enabled = false;
}

void AIcontroller::SetNullFX() {
  // The pointer is cleared once the set is destroyed, and the null checks on danHoi elsewhere then
  // keep the bike running silently.
  if (danHoi) danHoi->DestroyDanHoi();
  danHoi = nullptr;
}

void AIcontroller::OnContactBegin(engine::GameObject& other) {
  if (other.name == "Vach_XuatPhat") {
    if (auto* t = trace())
      t->Emit("contact",
              {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("bike", "ai"),
               engine::TraceField::Str("line", "Vach_XuatPhat"),
               engine::TraceField::Bool("before_go", !GameConTroller::BatDauDem)});
    // Touching the start line before the go is reported as a fault; after it, the contact is only
    // traced.
    if (!GameConTroller::BatDauDem && gct) gct->DeLoi();
  }
  if (other.name == "Vach_Dich") {
    if (auto* t = trace())
      t->Emit("contact",
              {engine::TraceField::Num("t", time().time()), engine::TraceField::Str("bike", "ai"),
               engine::TraceField::Str("line", "Vach_Dich"),
               engine::TraceField::Num("speed", TocDoHienTai)});
    if (gct) gct->AIVeDich();
    // From the next step on TangTocDo stops the running sound instead of updating it.
    CanDich = true;
    if (danHoi) danHoi->BatVeDich(PhanTramTocDoThat / 100);
  }
}

float AIcontroller::LayPhanTram(float Value, float PhanTramCanLay) {
  return ::LayPhanTram(Value, PhanTramCanLay);
}

float AIcontroller::KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return ::KiemTraPhanTram(Value, SoCanKiemTra);
}

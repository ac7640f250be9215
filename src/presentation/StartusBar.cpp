/*
 * Drives the race HUD from the player's bike: gear and speed labels, the rev or shift bar, the
 * launch charge and the shift light. Start looks up the components once, and Update reads the bike
 * each tick. Before BatDauChay the main bar shows revs and the other bars show what they cost and
 * the charge built; after it the main bar shows shift progress. Shift results and notices are
 * pushed in through SetDasoResult and the two ThongBao methods, which hide each other's objects so
 * old messages do not linger.
 */
#include "presentation/StartusBar.h"

#include <algorithm>

#include "data/Keys.h"
#include "data/PhanTram.h"
#include "engine/animator.h"
#include "engine/format.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/trace.h"
#include "engine/ui.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "race/ShiftWindow.h"

namespace {
// Null object or missing component both give null, so an unwired HUD piece is skipped at its use.
template <class T>
T* On(engine::GameObject* o) {
  return o ? o->GetComponent<T>() : nullptr;
}

// Gears index the list directly, so entry 1 is gear 1. A list too short gives 0, which Update
// checks before dividing.
float GearOneTop(const PlayerController& p) {
  const auto& top = p.XeHienTai.TocDoCaoNhatTaiCapSo;
  return top.size() > 1 ? top[1] : 0.0f;
}
}  // namespace

void StartusBar::Start() {
  pct = On<PlayerController>(playerController);
  gct = On<GameConTroller>(gameController);
  soHienTai = On<engine::Text>(txtSohientai);
  sliPhanTram = On<engine::RectTransform>(sliPhanTramTocDo);
  slimaxSpeed = On<engine::RectTransform>(sliMaxSpeed);
  slidelay = On<engine::RectTransform>(sliDelay);
  tocDoHienTai = On<engine::Text>(txtTocDoHienTai);
  ani = On<engine::Animator>(sliPhanTramTocDo);
  nhayId_ = ani ? ani->Id("Nhay") : -1;
  ogirinalText = On<engine::Text>(OgirinalText);
  lightText = On<engine::Text>(LightText);
  shadowText = On<engine::Text>(ShadowText);
  phanTramCaption = On<engine::Text>(PhanTramCaption);
  shiftLightImage = On<engine::Image>(ShiftLight);
  if (ShiftLight) shiftLightText = ShiftLight->GetComponentInChildren<engine::Text>();
  delayCaption = On<engine::Text>(DelayCaption);
  delayFill = On<engine::Image>(sliDelay);
  if (pct) {
    float t1 = GearOneTop(*pct);
    float m = store().GetFloat(Keys::MaxSpeedKhiXoc);
    // The most top speed the revs can take from gear 1: with t1 = 100 and m = 0.8 it is 20. Worked
    // out once, so a later change to the stored value is not picked up.
    KhoangGiam = t1 - m * t1;
  }
}

void StartusBar::Update() {
  if (!pct) return;
  // Formatted only when the number shown changes (short numbers stay inside
  // the strings' own storage: no allocation either way).
  const int gear = pct->CapSoHienTai;
  const float speed = pct->TocDoHienTai + pct->TocDoAo;
  const char separator = numberFormat().decimalSeparator;
  const engine::PlayerOptions& units = game().playerOptions();
  // On the first pass the shown values describe nothing yet, so both labels are written whatever
  // they hold.
  const bool fresh = !labelsShown_;
  if (soHienTai && (fresh || gear != shownGear_)) soHienTai->text = std::to_string(gear);
  // Equal floats print the same (0 and -0 alike); a NaN is never equal, so
  // it is simply formatted again.
  if (tocDoHienTai && (fresh || !(speed == shownSpeed_) || separator != shownSeparator_ ||
                       units.mph != shownMph_))
    tocDoHienTai->text = engine::FormatF0(engine::ShownSpeed(speed, units), numberFormat());
  shownGear_ = gear;
  shownSpeed_ = speed;
  shownSeparator_ = separator;
  shownMph_ = units.mph;
  labelsShown_ = true;

  // Called before the branch, since the caption and the window must be set in both phases.
  ShowShiftWindow(GameConTroller::BatDauChay, pct->PhanTramTocDoHienTai);
  if (GameConTroller::BatDauChay) {
    // The launch took the charge: the bar keeps what it got, no longer draining.
    ShowCharge(pct->delayDeBa, true);
    float p = pct->PhanTramTocDoHienTai;
    SetBar(sliPhanTram, p >= 100 ? 1.0f : p / 100.0f);
    SetNhay(p >= 90);
    return;
  }
  SetBar(sliPhanTram, pct->Xoc / 100.0f);
  SetNhay(pct->Xoc >= 95);
  // Revs take their share in proportion: with KhoangGiam = 20, Xoc = 50 takes 10, and a gear 1 top
  // of 100 leaves the bar at 0.9.
  KhoangTru = KhoangGiam * std::clamp(pct->Xoc / 100.0f, 0.0f, 1.0f);
  float t1 = GearOneTop(*pct);
  if (t1 != 0) SetBar(slimaxSpeed, (t1 - KhoangTru) / t1);  // no top speed: bar left as it is
  // This bar stops at a full charge; anything above 1 goes to DelayReserve in ShowCharge.
  SetBar(slidelay, pct->delayDeBa >= 1 ? 1.0f : pct->delayDeBa);
  ShowCharge(pct->delayDeBa, pct->IsNetPress);
}

void StartusBar::ShowCharge(float charge, bool held) {
  const bool full = charge >= 1;
  // An empty charge does not count as draining, and nor does anything after the launch, when the
  // bar is only a record.
  const bool draining = !held && charge > 0 && !GameConTroller::BatDauChay;
  const char* caption = GameConTroller::BatDauChay ? kCharge
                        : full ? (draining ? kFullDraining : kFull)
                               : (draining ? kDraining : kCharge);
  if (delayCaption && delayCaption->text != caption) delayCaption->text = caption;
  if (delayFill) delayFill->color = draining ? DelayDraining : DelayFilling;
  // Charge beyond full, over a span of 2: 1 gives 0, 2 gives 0.5, 3 or more gives 1. Left
  // untouched after the launch, so it keeps its last length.
  if (DelayReserve && !GameConTroller::BatDauChay)
    DelayReserve->transform().localScale = {std::clamp((charge - 1) / 2, 0.0f, 1.0f), 1, 1};
}

// Reads the progress the shift is judged on, so the light is lit exactly when
// a release would be PERFECT.
void StartusBar::ShowShiftWindow(bool launched, float progress) {
  const char* caption = launched ? "SHIFT" : "REVS";
  if (phanTramCaption && phanTramCaption->text != caption) phanTramCaption->text = caption;
  if (ShiftWindow && ShiftWindow->activeSelf() != launched) ShiftWindow->SetActive(launched);
  // Progress counts only once launched, so the light stays off during the countdown whatever the
  // value.
  LightShiftLight(launched && InPerfectWindow(progress));
}

// Lit and unlit differ by shape (disc / ring), size, brightness and caption,
// not by colour alone.
void StartusBar::LightShiftLight(bool lit) {
  // Does the work only on a change; lightSet_ lets the first call through even when the light
  // already has the wanted state.
  if (lightSet_ && lit == shiftLightLit) return;
  lightSet_ = true;
  shiftLightLit = lit;
  if (shiftLightImage) {
    shiftLightImage->sprite = lit ? "round" : "ring";
    shiftLightImage->color = lit ? ShiftLightOn : ShiftLightOff;
  }
  if (ShiftLight) ShiftLight->transform().localScale = lit ? engine::Vec3{1.2f, 1.2f, 1} : engine::Vec3{1, 1, 1};
  if (shiftLightText) shiftLightText->text = lit ? "SHIFT" : "";
}

// The builder's half of the result: it pops in, holds and fades (HudFlash on
// the group); a new shift takes the last shift's notices away first.
void StartusBar::SetDasoResult(const std::string& result, engine::Color ogirinalColor,
                               engine::Color lightColor) {
  // The group goes off before the texts change and on again after, so a result still on screen
  // starts its hold afresh instead of inheriting the old one's age.
  if (TangSpeedUp) TangSpeedUp->SetActive(false);
  if (GiamSpeedUp) GiamSpeedUp->SetActive(false);
  if (DasoResult) DasoResult->SetActive(false);
  if (ogirinalText) {
    ogirinalText->text = result;
    ogirinalText->color = ogirinalColor;
  }
  if (lightText) {
    lightText->text = result;
    lightText->color = lightColor;
  }
  // The shadow takes the words but keeps its own colour.
  if (shadowText) shadowText->text = result;
  if (DasoResult) DasoResult->SetActive(true);
  if (auto* t = trace()) {
    using F = engine::TraceField;
    t->Emit("shift_result",
            {F::Num("t", time().time()), F::Str("text", result), F::Int("r", ogirinalColor.r), F::Int("g", ogirinalColor.g),
             F::Int("b", ogirinalColor.b), F::Int("a", ogirinalColor.a),
             F::Int("glow_r", lightColor.r), F::Int("glow_g", lightColor.g),
             F::Int("glow_b", lightColor.b), F::Int("glow_a", lightColor.a)});
  }
}

// One notice at a time, under the result.
void StartusBar::ThongBaoTangSpeedUp() {
  if (GiamSpeedUp) GiamSpeedUp->SetActive(false);
  if (!TangSpeedUp) return;
  // Off then on restarts a notice that is already showing; SetActive(true) alone would leave it
  // fading.
  TangSpeedUp->SetActive(false);
  TangSpeedUp->SetActive(true);
  if (auto* t = trace()) t->Emit("notice", {engine::TraceField::Num("t", time().time()),
                                                 engine::TraceField::Str("kind", "speed_up")});
}

// Mirror of ThongBaoTangSpeedUp: the opposite notice is hidden even when this one has no object,
// but then nothing is traced.
void StartusBar::ThongBaoGiamSpeedUp() {
  if (TangSpeedUp) TangSpeedUp->SetActive(false);
  if (!GiamSpeedUp) return;
  GiamSpeedUp->SetActive(false);
  GiamSpeedUp->SetActive(true);
  if (auto* t = trace()) t->Emit("notice", {engine::TraceField::Num("t", time().time()),
                                                 engine::TraceField::Str("kind", "speed_down")});
}

float StartusBar::LayPhanTram(float Value, float PhanTramCanLay) {
  // The leading :: picks the free function; without it the method would call itself without end.
  return ::LayPhanTram(Value, PhanTramCanLay);
}

float StartusBar::KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return ::KiemTraPhanTram(Value, SoCanKiemTra);
}

void StartusBar::SetNhay(bool on) {
  if (!ani) return;
  // The id found at Start spares a lookup by name on each tick; a negative id falls back to the
  // name.
  if (nhayId_ >= 0)
    ani->SetBool(nhayId_, on);
  else
    ani->SetBool("Nhay", on);
}

void StartusBar::SetBar(engine::RectTransform* bar, float fraction) {
  // Length is the x scale alone, so 0.5 draws half the bar. The fraction is used as given, so
  // limits belong to the caller.
  if (bar) bar->gameObject().transform().localScale = {fraction, 1, 1};
}

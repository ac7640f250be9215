#include "presentation/LaunchVerdict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "race/TimeSlip.h"

namespace {
constexpr engine::Color kGood{90, 255, 120, 255}, kHalf{255, 220, 60, 255}, kBad{255, 90, 70, 255};
constexpr float kFull = 0.98f;  // a charge this near full launches as full
}  // namespace

LaunchVerdict::Words LaunchVerdict::Judge(float charge, float peakCharge, bool revved,
                                          float revsCost, bool pulledDown) {
  charge = std::clamp(charge, 0.0f, 1.0f);
  // Why the charge is short says what to do: never built, built too little,
  // or built and let drain away before the clutch went.
  const char* advice = !revved              ? "hold THROTTLE in the countdown"
                       : peakCharge >= kFull ? "let go of the throttle later"
                                             : "hold THROTTLE longer";
  Words w;
  if (charge < 0.02f) {
    std::snprintf(w.text, sizeof w.text, "NO CHARGE: %s", advice);
    w.color = kBad;
  } else if (charge < kFull) {
    std::snprintf(w.text, sizeof w.text, "CHARGE %d %%: %s",
                  static_cast<int>(std::lround(charge * 100)), advice);
    w.color = kHalf;
  } else if (pulledDown) {
    std::snprintf(w.text, sizeof w.text, "REVS TOO HIGH: ease off before green");
    w.color = kBad;
  } else if (revsCost > kCleanRevsCost) {
    std::snprintf(w.text, sizeof w.text, "REVS HIGH: ease off before green");
    w.color = kHalf;
  } else {
    std::snprintf(w.text, sizeof w.text, "LAUNCH 100 %%");
    w.color = kGood;
    w.good = true;
  }
  return w;
}

void LaunchVerdict::Start() {
  pct_ = playerController ? playerController->GetComponent<PlayerController>() : nullptr;
  gct_ = gameController ? gameController->GetComponent<GameConTroller>() : nullptr;
  text_ = Label ? Label->GetComponent<engine::Text>() : nullptr;
  if (text_) text_->text.reserve(sizeof(Words::text));  // written mid-race
  if (Label) Label->SetActive(false);
}

void LaunchVerdict::Update() {
  if (!pct_ || !slip) return;
  if (!slip->launch().done) {
    peak_ = std::max(peak_, pct_->delayDeBa);
    revved_ = revved_ || pct_->IsNetPress;
    return;
  }
  // A start jumped is told as such; a shift's result has the place to itself.
  const bool jumped = gct_ && gct_->DeBaLoi;
  if (Label && Label->activeSelf() && (jumped || (ShiftResult && ShiftResult->activeSelf())))
    Label->SetActive(false);
  if (judged_ || jumped) return;
  judged_ = true;
  const TimeSlip::Launch& l = slip->launch();
  const DragBike& bike = pct_->XeHienTai;
  const float m = bike.MaxSpeedKhiXoc;
  const float t = std::clamp(l.revs / 100.0f, 0.0f, 1.0f);
  const float cost = t * (1 - m);
  // The launch has already cut gear 1's top speed by the revs.
  const float t1 = bike.TocDoCaoNhatTaiCapSo.size() > 1 ? bike.TocDoCaoNhatTaiCapSo[1] : 0.0f;
  const bool pulled = t1 > 0 && bike.TocDoDeBa * std::min(l.charge, 1.0f) > t1;
  words_ = Judge(l.charge, peak_, revved_, cost, pulled);
  if (text_) {
    text_->text.assign(words_.text);
    text_->color = words_.color;
  }
  if (Label) Label->SetActive(true);
}

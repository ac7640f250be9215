/*
 * Runs the practice loop: waits for a jumped start or a 60 ft time, fills and shows the card once,
 * then reloads the scene. Start reads the stored mode, and in other modes Update does nothing.
 * After the card is up, Update hides the competing notices and counts game time until the next
 * start.
 */
#include "presentation/PracticeRun.h"

#include <cstdio>

#include "data/Keys.h"
#include "engine/format.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/player_options.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "presentation/LaunchVerdict.h"
#include "race/GameConTroller.h"
#include "race/TimeSlip.h"

namespace {
constexpr double kUnitsPerMetre = 3.6;
void SetText(engine::GameObject* o, const char* text, engine::Color c) {
  if (auto* t = o ? o->GetComponent<engine::Text>() : nullptr) {
    t->text.assign(text);
    t->color = c;
  }
}
}  // namespace

void PracticeRun::Start() {
  gct_ = gameController ? gameController->GetComponent<GameConTroller>() : nullptr;
  practising_ = store().GetInt(Keys::SingleMode) == GameConTroller::kLaunchPractice;
  // Room for the 64-byte buffers copied in later, so filling the card need not grow the strings.
  for (engine::GameObject* o : {CardVerdict, CardTime})
    if (auto* t = o ? o->GetComponent<engine::Text>() : nullptr) t->text.reserve(64);
  if (Tag) Tag->SetActive(practising_);
  if (Card) Card->SetActive(false);
}

void PracticeRun::Update() {
  if (!practising_ || !slip || !gct_) return;
  if (!told_) {
    const bool jumped = gct_->DeBaLoi;
    const std::optional<double>& at60 = slip->player().t60ft_s;
    // A jump ends the wait without a 60 ft time, so at60 is read only in the other branch.
    if (!jumped && !at60) return;
    told_ = true;
    char buf[64];
    if (jumped) {
      SetText(CardVerdict, "FALSE START: let go of CLUTCH at green", {255, 90, 70, 255});
      SetText(CardTime, "", {255, 255, 255, 255});
    } else {
      const LaunchVerdict::Words* w = verdict && verdict->judged() ? &verdict->shown() : nullptr;
      SetText(CardVerdict, w ? w->text : "", w ? w->color : engine::Color{255, 255, 255, 255});
      const engine::PlayerOptions& o = game().playerOptions();
      std::snprintf(buf, sizeof buf, "%.0f %s in %s s",
                    engine::ShownDistance(slip_marks::k60ft / kUnitsPerMetre, o),
                    engine::DistanceUnit(o), engine::FormatF3(*at60, numberFormat()).c_str());
      SetText(CardTime, buf, {255, 255, 255, 255});
    }
    if (Card) Card->SetActive(true);
    since_ = 0;
    return;
  }
  // Repeated each tick, because a notice may be switched on again while the card is up.
  for (engine::GameObject* o : Hidden)
    if (o && o->activeSelf()) o->SetActive(false);
  since_ += time().deltaTime();
  if (since_ < AgainAfter) return;
  // The same start again: a fresh scene, no advert counted.
  GameConTroller::BatDauChay = false;
  // Both flags are static and outlive the scene's objects, so they are cleared before loading.
  GameConTroller::BatDauDem = false;
  game().LoadScene(gameObject().scene().name());
}

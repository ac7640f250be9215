#include "presentation/RacePrompts.h"

#include "engine/game_object.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"

namespace {
void Show(engine::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

void RacePrompts::Start() {
  pct_ = playerController ? playerController->GetComponent<PlayerController>() : nullptr;
  gct_ = gameController ? gameController->GetComponent<GameConTroller>() : nullptr;
  Update();
}

void RacePrompts::Update() {
  const bool launched = GameConTroller::BatDauChay;
  const bool clutchHeld = !launched && gct_ && gct_->BatDauDemNguoc;
  const bool go = GameConTroller::BatDauDem;
  Show(HoldClutch, !launched && !clutchHeld);
  // Once the launch charge is full, revving more only costs launch speed:
  // the prompt waits until the charge runs down again.
  const bool charged = pct_ && pct_->delayDeBa >= 1;
  Show(RevThrottle, clutchHeld && !go && !(pct_ && pct_->IsNetPress) && !charged);
  Show(Release, clutchHeld && go);
}

/*
 * Hides both signs at the start, then polls the race controller's foul flag and shows them once.
 */
#include "presentation/FalseStartTell.h"

#include "engine/game_object.h"
#include "race/GameConTroller.h"

void FalseStartTell::Start() {
  gct_ = gameController ? gameController->GetComponent<GameConTroller>() : nullptr;
  if (RedLight) RedLight->SetActive(false);
  if (Notice) Notice->SetActive(false);
}

void FalseStartTell::Update() {
  // Once told_ is set, later frames cannot switch a faded notice back on.
  if (told_ || !gct_ || !gct_->DeBaLoi) return;
  told_ = true;
  if (RedLight) RedLight->SetActive(true);
  if (Notice) Notice->SetActive(true);
}

#include "race/btnDaSo_GamePlay.h"

#include "engine/game_object.h"
#include "race/PlayerController.h"

void btnDaSo_GamePlay::Start() { Resolve(); }

// A release can land before this tick's start steps.
void btnDaSo_GamePlay::Resolve() {
  if (!pct && player) pct = player->GetComponent<PlayerController>();
}

void btnDaSo_GamePlay::OnRelease() {
  Resolve();
  if (pct) pct->DaSo();
}

#include "race/btnDaSo_GamePlay.h"

#include "engine/game_object.h"
#include "race/PlayerController.h"

void btnDaSo_GamePlay::Start() {
  if (player) pct = player->GetComponent<PlayerController>();
}

void btnDaSo_GamePlay::OnRelease() {
  if (pct) pct->DaSo();
}

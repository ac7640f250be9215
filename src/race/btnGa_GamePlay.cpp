/*
 * Turns the touch control, or the space bar when IsTesting is set, into PlayerController's
 * IsNetPress flag; each source is ignored while the other is in charge, so the two cannot
 * overwrite each other's state.
 */
#include "race/btnGa_GamePlay.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "race/PlayerController.h"

void btnGa_GamePlay::Start() { Resolve(); }

// A press can land before this tick's start steps.
void btnGa_GamePlay::Resolve() {
  if (!pct && playerController) pct = playerController->GetComponent<PlayerController>();
}

void btnGa_GamePlay::Update() {
  if (!IsTesting || !pct) return;
  if (input().GetKeyDown(engine::Key::Space))
    pct->IsNetPress = true;
  else if (input().GetKeyUp(engine::Key::Space))
    pct->IsNetPress = false;
}

void btnGa_GamePlay::OnPress() {
  Resolve();
  if (!IsTesting && pct) pct->IsNetPress = true;
}

void btnGa_GamePlay::OnRelease() {
  Resolve();
  if (!IsTesting && pct) pct->IsNetPress = false;
}

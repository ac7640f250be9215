#include "race/btnCon_GamePlay.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"

void btnCon_GamePlay::Start() { Resolve(); }

// Control events of a tick land before that tick's start steps, so a press in
// the scene's first tick finds the references not yet resolved.
void btnCon_GamePlay::Resolve() {
  if (!gct && gameController) gct = gameController->GetComponent<GameConTroller>();
  if (!pct && playerController) pct = playerController->GetComponent<PlayerController>();
  if (!ani) ani = gameObject().GetComponent<engine::Animator>();
}

void btnCon_GamePlay::OnPress() {
  Resolve();
  if (btnGa) btnGa->SetActive(true);
  if (ani) ani->SetBool("Idle", true);
  if (gct) gct->PlayerReady();
  if (pct && pct->CharHienTai) pct->CharHienTai->SanSang();
}

void btnCon_GamePlay::OnRelease() {
  Resolve();
  GameConTroller::BatDauChay = true;
  if (btnGa) btnGa->SetActive(false);
  if (btnDaso) btnDaso->SetActive(true);
  gameObject().SetActive(false);
  if (pct) pct->DeBa();
}

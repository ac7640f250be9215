#include "race/btnCon_GamePlay.h"

#include "engine/animator.h"
#include "engine/game_object.h"
#include "presentation/Character.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"

void btnCon_GamePlay::Start() {
  if (gameController) gct = gameController->GetComponent<GameConTroller>();
  if (playerController) pct = playerController->GetComponent<PlayerController>();
  ani = gameObject().GetComponent<engine::Animator>();
}

void btnCon_GamePlay::OnPress() {
  if (btnGa) btnGa->SetActive(true);
  if (ani) ani->SetBool("Idle", true);
  if (gct) gct->PlayerReady();
  if (pct && pct->CharHienTai) pct->CharHienTai->SanSang();
}

void btnCon_GamePlay::OnRelease() {
  GameConTroller::BatDauChay = true;
  if (btnGa) btnGa->SetActive(false);
  if (btnDaso) btnDaso->SetActive(true);
  gameObject().SetActive(false);
  if (pct) pct->DeBa();
}

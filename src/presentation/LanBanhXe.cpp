/*
 * Turns a bike's two wheel objects on each Update by its current speed, read from one of two
 * controllers that Start looks up on Player according to IsAi.
 */
#include "presentation/LanBanhXe.h"

#include "engine/game.h"
#include "engine/game_object.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

namespace {
constexpr float kDegreesPerSpeedUnit = 100.0f;
}

void LanBanhXe::Start() {
  if (!Player) return;
  if (IsAi)
    aict = Player->GetComponent<AIcontroller>();
  else
    pct = Player->GetComponent<PlayerController>();
}

void LanBanhXe::Update() {
  float v;
  if (IsAi) {
    if (!aict) return;
    v = aict->TocDoHienTai;
  } else {
    if (!pct) return;
    v = pct->TocDoHienTai;
  }
  // Speed 50 over a 0.02 s frame gives 50 * 100 * 0.02 = 100 degrees.
  float deg = v * kDegreesPerSpeedUnit * time().deltaTime();
  if (deg == 0) return;  // standing still: leave the wheels' poses untouched
  if (BanhSau) BanhSau->transform().Rotate({deg, 0, 0});
  if (BanhTruoc) BanhTruoc->transform().Rotate({deg, 0, 0});
}

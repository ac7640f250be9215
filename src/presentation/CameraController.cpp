#include "presentation/CameraController.h"

#include <algorithm>
#include <string>

#include "data/PhanTram.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"

void CameraController::Start() {
  pct = player ? player->GetComponent<PlayerController>() : nullptr;
  gct = gameConTroller;
  if (DistanceRotation <= 0)
    log().Line("CameraController: DistanceRotation " + std::to_string(DistanceRotation) +
               " is not above 0; the camera takes the side the opponent is on");
}

float CameraController::VitriAItrongKhoangSupport() {
  float d = DistanceRotation;
  if (d <= 0) {
    // A window of no width: only the side counts.
    return zAI > zPlayer ? 1.0f : (zAI < zPlayer ? 0.0f : 0.5f);
  }
  zAI = std::clamp(zAI, zPlayer - d, zPlayer + d);
  return (zAI - (zPlayer - d)) / (2 * d);
}

void CameraController::Update() {
  if (!GameConTroller::BatDauChay) return;  // still until the launch
  if (!player || !AI || !ForwardCameraTransform || !BackwardCameraTransform) return;
  zAI = AI->transform().position().z;
  zPlayer = player->transform().position().z;
  ViTri = VitriAItrongKhoangSupport();
  float b;
  if (ViTriHienTai > ViTri) {
    ViTriHienTai -= TocDoXoayGoc * time().deltaTime();
    b = ViTriHienTai;
  } else {
    b = ViTri;
  }
  b = std::clamp(b, 0.0f, 1.0f);
  const engine::Transform& f = ForwardCameraTransform->transform();
  const engine::Transform& k = BackwardCameraTransform->transform();
  transform().SetPosition(engine::Vec3::Lerp(f.position(), k.position(), b));
  transform().SetRotation(engine::Quat::Nlerp(f.rotation(), k.rotation(), b));
}

float CameraController::KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return ::KiemTraPhanTram(Value, SoCanKiemTra);
}

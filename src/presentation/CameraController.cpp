/*
 * Places the race camera between two anchor objects by the gap between player and opponent along
 * z. After the launch, each Update turns that gap into a blend from 0 to 1, eases it downwards
 * through ViTriHienTai, and sets the pose BlendPose returns.
 */
#include "presentation/CameraController.h"

#include <algorithm>
#include <cmath>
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
  // With d 10, the player at 100 and the opponent at 105, the result is 15 / 20 = 0.75. The clamp
  // overwrites zAI, which Update reads afresh each frame.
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
  // ViTriHienTai is stepped down while above ViTri; otherwise the blend follows ViTri directly and
  // ViTriHienTai stays put.
  if (ViTriHienTai > ViTri) {
    ViTriHienTai -= TocDoXoayGoc * time().deltaTime();
    b = ViTriHienTai;
  } else {
    b = ViTri;
  }
  engine::Vec3 at;
  engine::Quat turn;
  BlendPose(b, at, turn);
  transform().SetPosition(at);
  transform().SetRotation(turn);
}

void CameraController::BlendPose(float b, engine::Vec3& at, engine::Quat& turn) const {
  b = std::clamp(b, 0.0f, 1.0f);
  const engine::Transform& f = ForwardCameraTransform->transform();
  const engine::Transform& k = BackwardCameraTransform->transform();
  at = engine::Vec3::Lerp(f.position(), k.position(), b);
  if (MinDistance > 0 && player) {
    // Out sideways at the blend's own height (a camera lifted over the rider
    // sees the rider's length as height too), at most MaxSide to the side
    // (the scenery stands beyond); past that, up.
    const engine::Vec3 focus = player->transform().position() + engine::Vec3{0, FocusHeight, 0};
    engine::Vec3 out = at - focus;
    if (out.Length() < MinDistance) {
      const float dy = out.y;
      out.y = 0;
      const float flat = out.Length();
      const engine::Vec3 dir = flat > 1e-4f ? out * (1 / flat) : engine::Vec3{-1, 0, 0};
      // Keeps the height and solves for the flat distance: MinDistance 5 with dy 3 gives 4.
      out = dir * std::sqrt(std::max(0.0f, MinDistance * MinDistance - dy * dy));
      out.y = dy;
      if (MaxSide > 0 && std::abs(out.x) > MaxSide) {
        out.x = std::copysign(MaxSide, out.x);
        const float level = out.x * out.x + out.z * out.z;
        // If that 4 is all along x and MaxSide is 3, the height becomes 4. The root is never
        // negative, so a camera below the focus also ends up above it.
        out.y = std::sqrt(std::max(0.0f, MinDistance * MinDistance - level));
      }
      at = focus + out;
    }
  }
  turn = engine::Quat::Nlerp(f.rotation(), k.rotation(), b);
}

// The leading :: picks the free function; without it this would call itself.
float CameraController::KiemTraPhanTram(float Value, float SoCanKiemTra) {
  return ::KiemTraPhanTram(Value, SoCanKiemTra);
}

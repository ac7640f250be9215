// Race camera: after the launch it blends between two anchors that ride with
// the player's bike, by where the opponent is along the strip.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
}
class GameConTroller;
class PlayerController;

class CameraController : public engine::Component {
 public:
  GameConTroller* gameConTroller = nullptr;
  GameConTroller* gct = nullptr;  // resolved only
  engine::GameObject* player = nullptr;
  PlayerController* pct = nullptr;  // resolved only
  engine::GameObject* AI = nullptr;
  engine::GameObject* finishCamera = nullptr;  // unused
  engine::GameObject* ForwardCameraTransform = nullptr;   // pose at blend 0
  engine::GameObject* BackwardCameraTransform = nullptr;  // pose at blend 1
  float DistanceRotation = 0;  // half-width of the window along z; > 0
  float TocDoXoayGoc = 0;      // swing rate, blend units per second
  float MaxDistance = 0;       // unused
  float zAI = 0;
  float zPlayer = 0;
  float ViTri = 0;        // blend the positions call for
  float ViTriHienTai = 1;  // swinging blend
  // Never nearer the rider than this (0: no limit): a pose of the blend
  // that would be nearer is pushed out from the rider's middle, FocusHeight
  // above the player bike's origin, so the rider never fills the picture
  // mid-swing.
  float MinDistance = 0;
  float FocusHeight = 1.1f;
  float MaxSide = 0;  // the push goes no further sideways than this (0: no limit), then up

  void Start() override;
  void Update() override;

  float VitriAItrongKhoangSupport();
  // The camera pose at blend b (0 forward anchor .. 1 backward anchor).
  void BlendPose(float b, engine::Vec3& position, engine::Quat& rotation) const;
  float KiemTraPhanTram(float Value, float SoCanKiemTra);
};

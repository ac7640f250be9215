// Opponent's engine fading with its distance from the player.
//
// Start order: the sets' own Start writes their "Vol"; this component reads it
// back as BaseVol, so it starts later in the same tick (executionOrder 10,
// sound sets keep the default 0).
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
}
class PlayerController;
class AIcontroller;

class sound3D : public engine::Component {
 public:
  static constexpr int kExecutionOrder = 10;
  sound3D() { executionOrder = kExecutionOrder; }

  engine::GameObject* player = nullptr;
  PlayerController* pct = nullptr;  // looked up only
  engine::GameObject* AI = nullptr;
  AIcontroller* AIct = nullptr;
  float VolThapNhat = 0;        // dB at and beyond the far distance
  float KhoangcachXanhat = 0;   // far distance, world units; > 0
  float BaseVol = 0;            // dB when level
  float KhoangCach = 0;
  float DeltaAm = 0;
  float PhanTramKhoangCach = 0;  // at most 100

  void Start() override;
  void Update() override;

  float LayPhanTram(float Value, float PhanTramCanLay);
  float KiemTraPhanTram(float Value, float SoCanKiemTra);
};

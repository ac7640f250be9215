// What to do next, before the launch: HOLD CLUTCH at the clutch until it is
// held, REV WITH THROTTLE at the throttle while the clutch is held and the
// throttle is not (and the launch charge is not full), RELEASE! from the go
// lamp until the clutch is let go.
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
}
class GameConTroller;
class PlayerController;

class RacePrompts : public engine::Component {
 public:
  engine::GameObject* playerController = nullptr;
  engine::GameObject* gameController = nullptr;
  engine::GameObject* HoldClutch = nullptr;
  engine::GameObject* RevThrottle = nullptr;
  engine::GameObject* Release = nullptr;

  void Start() override;
  void Update() override;

 private:
  PlayerController* pct_ = nullptr;
  GameConTroller* gct_ = nullptr;
};

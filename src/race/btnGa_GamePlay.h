// The throttle: held = revving before the launch. In test mode the space bar
// drives it instead of the touch control.
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
}
class PlayerController;

class btnGa_GamePlay : public engine::Component {
 public:
  engine::GameObject* playerController = nullptr;
  PlayerController* pct = nullptr;
  bool IsTesting = false;  // scene data; false in play

  void Start() override;
  void Update() override;
  void OnPress();
  void OnRelease();

 private:
  void Resolve();
};

// The shift control: the release is the moment that is judged.
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
}
class PlayerController;

class btnDaSo_GamePlay : public engine::Component {
 public:
  engine::GameObject* player = nullptr;
  PlayerController* pct = nullptr;
  engine::GameObject* btnConDaSo = nullptr;  // not used

  void Start() override;
  void OnPress() {}  // pressing does nothing
  void OnRelease();

 private:
  void Resolve();
};

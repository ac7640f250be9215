// The clutch: press starts the countdown and offers the throttle; release
// launches the bike and swaps in the shift control. One shot per race.
#pragma once

#include "engine/component.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine
class GameConTroller;
class PlayerController;

class btnCon_GamePlay : public engine::Component {
 public:
  engine::GameObject* gameController = nullptr;
  engine::GameObject* playerController = nullptr;
  engine::GameObject* btnGa = nullptr;    // throttle control
  engine::GameObject* btnDaso = nullptr;  // shift control
  GameConTroller* gct = nullptr;
  PlayerController* pct = nullptr;
  engine::Animator* ani = nullptr;  // the clutch's own animator ("Idle")

  void Start() override;
  // Bound to the control's press and release.
  void OnPress();
  void OnRelease();

 private:
  void Resolve();
};

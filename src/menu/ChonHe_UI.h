// Class toggles of the player: three locking toggles for classes 0, 1 and 2
// that store "HePlayer" and refresh the player's class picker.
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

class ChonHe;
class UIControllers;

class ChonHe_UI : public engine::Component {
 public:
  engine::GameObject* OpenUI = nullptr;
  engine::GameObject* OgirinalUI = nullptr;
  engine::GameObject* TwostrokeUI = nullptr;
  engine::Toggle* OpenToggle = nullptr;        // resolved from OpenUI
  engine::Toggle* OgirinalToggle = nullptr;    // resolved from OgirinalUI
  engine::Toggle* TwoStrokeToggle = nullptr;   // resolved from TwostrokeUI
  engine::GameObject* ChonheController = nullptr;    // carries the class picker
  ChonHe* chct = nullptr;
  engine::GameObject* UIcontroller = nullptr;  // carries the menu controller
  UIControllers* uict = nullptr;

  void Awake() override;
  void enableOpenToggle();
  void enableOgirinalToggle();
  void enableTwoStrokeToggle();
  void enableToggle(int id);
  void EnableHePlayerToggle();

 private:
  void Resolve();
  void Enable(engine::Toggle* on, int he);
};

// Class toggles of the opponent: three locking toggles for classes 0, 1 and 2
// that store "HeAI" and refresh the opponent's class picker.
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

class ChonHe_AI;
class UIControllers;

class ChonHeAI_UI : public engine::Component {
 public:
  engine::GameObject* OpenUI = nullptr;
  engine::GameObject* OgirinalUI = nullptr;
  engine::GameObject* TwostrokeUI = nullptr;
  engine::Toggle* OpenToggle = nullptr;        // resolved from OpenUI
  engine::Toggle* OgirinalToggle = nullptr;    // resolved from OgirinalUI
  engine::Toggle* TwoStrokeToggle = nullptr;   // resolved from TwostrokeUI
  engine::GameObject* ChonheAIController = nullptr;    // carries the class picker
  ChonHe_AI* chct = nullptr;
  engine::GameObject* UIcontroller = nullptr;  // carries the menu controller
  UIControllers* uict = nullptr;

  void Start() override;
  void enableOpenToggle();
  void enableOgirinalToggle();
  void enableTwoStrokeToggle();
  void enableToggle(int id);

 private:
  void Resolve();
  void Enable(engine::Toggle* on, int he);
};

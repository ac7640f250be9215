// Championship level label: the stored "PlayerLevel" counted from 1.
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class LevelBoard : public engine::Component {
 public:
  engine::GameObject* LevelText = nullptr;  // carries the label
  engine::Text* leveltext = nullptr;        // resolved from LevelText

  void Awake() override;
  void Start() override;
};

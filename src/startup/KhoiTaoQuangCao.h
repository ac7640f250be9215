// Start-up scene: initialises the advertising layer and moves on to the menu.
#pragma once

#include <string>

#include "engine/component.h"

class KhoiTaoQuangCao : public engine::Component {
 public:
  std::string AppID;  // application identifier for the advertising layer (scene data)

  void Awake() override;
  void Start() override;

 private:
  void GotoMenugame();
};

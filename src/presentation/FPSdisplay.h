// Frame-time overlay in the top-left corner.
#pragma once

#include "engine/component.h"

class FPSdisplay : public engine::Component {
 public:
  float deltaTime = 0;  // smoothed real frame time, seconds

  void Update() override;
  void OnGUI(engine::Gui& gui) override;
};

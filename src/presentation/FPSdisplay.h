// Frame-time overlay in the top-left corner.
#pragma once

#include <string>
#include <string_view>

#include "engine/component.h"

class FPSdisplay : public engine::Component {
 public:
  float deltaTime = 0;  // smoothed real frame time, seconds

  void Update() override;
  void OnGUI(engine::Gui& gui) override;

  // The overlay's text for `deltaTime`, the same as the composite format
  // "{0:0.0} ms ({1:0.} fps)" gives, written into a reused buffer.
  std::string_view Text();

 private:
  std::string text_;
};

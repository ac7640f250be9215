// A HUD notice that leaves the screen on its own: each time it is shown it
// holds, then fades out and hides itself. Showing it again restarts it.
#pragma once

#include "engine/component.h"

namespace engine {
class UiFade;
}

class HudFlash : public engine::Component {
 public:
  float Hold = 1.0f;   // seconds fully shown (game time)
  float Fade = 0.35f;  // seconds of fading after the hold

  void Awake() override;
  void Update() override;
  float Age() const { return age_; }

 private:
  engine::UiFade* fade_ = nullptr;
  unsigned shownAs_ = 0;  // activation count the age belongs to
  float age_ = 0;
};

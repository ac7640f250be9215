// Left-handed play: the race controls swap sides, and so does whatever
// points at them (the prompts' plates and arrows). Follows the player's
// choice, also when it changes on the pause screen.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

class MirroredControls : public engine::Component {
 public:
  std::vector<engine::GameObject*> Objects;  // each with a RectTransform

  void Awake() override;
  void Update() override;
  bool mirrored() const { return shown_ == 1; }

 private:
  struct Home {
    engine::RectTransform* rect;
    engine::Vec2 anchor, pivot, offset;  // as built: right-handed
  };
  void Apply(bool mirrored);
  std::vector<Home> homes_;
  int shown_ = -1;
};

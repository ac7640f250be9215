// Under a new championship level: the bikes that level unlocks in the garage,
// by the names the garage gives them. Hidden when the level unlocks none.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"

namespace engine {
class Text;
}

class UnlockedBikes : public engine::Component {
 public:
  // Room for the longest list is taken while the scene is built: the board
  // shows in a race tick, which allocates nothing.
  UnlockedBikes() { text_.reserve(256); }

  std::function<std::string(int he, int xe)> BikeName;  // the garage's name of a bike

  void Start() override;

 private:
  std::string text_;
};

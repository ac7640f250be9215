// A jumped start is told the moment it happens: a red light on the start tree
// and a notice over the strip, not only in the result's "0000".
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
}
class GameConTroller;

class FalseStartTell : public engine::Component {
 public:
  engine::GameObject* gameController = nullptr;
  engine::GameObject* RedLight = nullptr;  // a lamp of the tree, lit from the foul on
  engine::GameObject* Notice = nullptr;    // "FALSE START", fading by itself

  void Start() override;
  void Update() override;
  bool told() const { return told_; }

 private:
  GameConTroller* gct_ = nullptr;
  bool told_ = false;
};

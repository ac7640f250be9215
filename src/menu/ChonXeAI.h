// Opponent bike picker without a class of its own: shows, when the scene
// starts, the opponent's stored bike inside the opponent's stored class.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
}

class ChonXeAI : public engine::Component {
 public:
  std::int32_t TongSoXe = 10;  // show models in the list
  std::vector<engine::GameObject*> ListXe = std::vector<engine::GameObject*>(10, nullptr);

  void Start() override;
};

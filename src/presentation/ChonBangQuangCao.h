// Shows one billboard of a set, drawn at random each time the scene is made.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
}

class ChonBangQuangCao : public engine::Component {
 public:
  std::int32_t TongSo = 10;  // billboards in use; at most ListBang's length
  std::vector<engine::GameObject*> ListBang = std::vector<engine::GameObject*>(3, nullptr);

  void Awake() override;
};

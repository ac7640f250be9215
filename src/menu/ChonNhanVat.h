// Rider picker: shows the model of the stored rider (the player's, or the
// opponent's drawn rider with ForAI).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
}

class ChonNhanVat : public engine::Component {
 public:
  std::int32_t TongSoChar = 10;  // entries of the list to hide
  bool Loop = false;             // re-show the stored rider every frame
  bool ForAI = false;            // follow "CharDangChonAI"
  std::vector<engine::GameObject*> ListChar = std::vector<engine::GameObject*>(10, nullptr);

  void Start() override;
  void Update() override;
  void RefreshChar();
};

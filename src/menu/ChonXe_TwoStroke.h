// Bike picker of class 2 (`TwoStroke`): shows the stored bike's model and
// puts its name on a label.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class ChonXe_TwoStroke : public engine::Component {
 public:
  bool ForAI = false;                  // follow the opponent's bike key
  bool RefeshDragName = false;         // rewrite the name label every frame
  engine::Text* TenXeText = nullptr;   // bike-name label
  std::int32_t TongSoXe = 0;           // show models in the list
  std::vector<engine::GameObject*> ListXe = std::vector<engine::GameObject*>(10, nullptr);

  void Start() override;
  void Update() override;
  void RefreshXe();
  void Refeshdragname();

 private:
  int StoredBike() const;
};

// Bike picker whose class is a field: shows the stored bike of class HeXe
// and, when asked, keeps its numbers loaded.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "menu/DragBikeLoader.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class ChonXe : public engine::Component {
 public:
  std::int32_t HeXe = 0;               // bike class 0..3
  bool Loop = false;                   // re-show every frame
  bool ForAI = false;                  // the opponent's bike instead of the player's
  bool UpdateDragInf = false;          // reload the bike's numbers every frame
  bool RefeshDragName = false;         // rewrite the name label every frame
  engine::Text* TenXeText = nullptr;   // bike-name label
  std::int32_t TongSoXe = 10;          // show models in the list
  std::vector<engine::GameObject*> ListXe = std::vector<engine::GameObject*>(10, nullptr);

  void Start() override;
  void Update() override;
  void RefreshXe();
  void Refeshdragname();
  void UpdateDragInformation();

 private:
  const char* BikeKey() const;
  menu_class::DragBikeLoader loader_;  // skips a frame's reload when nothing changed
};

// Class picker of the opponent: shows the group of show models of the stored
// class and, when asked, keeps the opponent's stored bike numbers loaded.
#pragma once

#include <array>

#include "engine/component.h"
#include "menu/DragBikeLoader.h"

namespace engine {
class GameObject;
}

class ChonXe_Open;
class ChonXe_Ogirinal;
class ChonXe_TwoStroke;
class ChonXe_TwoValve;

class ChonHe_AI : public engine::Component {
 public:
  std::array<engine::GameObject*, 4> He{};  // slot k: the show models of class k
  bool Loop = false;                          // re-show the stored class every frame
  bool RefreshInDragObject = false;           // re-show the stored bike every frame
  bool UpdateDragInformation = false;         // reload the stored bike's numbers every frame
  ChonXe_Open* chonxeopen = nullptr;
  ChonXe_Ogirinal* chonxeoriginal = nullptr;
  ChonXe_TwoStroke* chonxetwostroke = nullptr;
  ChonXe_TwoValve* chonxetwovalve = nullptr;

  void Start() override;
  void Update() override;
  void Refresh();
  void RefreshInDrag();
  void UpdateDragInf();

 private:
  menu_class::DragBikeLoader loader_;  // skips a frame's reload when nothing changed
};

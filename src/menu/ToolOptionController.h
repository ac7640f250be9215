// Tuning preview: the tuned gear's number and two bars, acceleration and top
// speed, that move in opposite directions with the gear's tuning value.
#pragma once

#include <cstdint>

#include "data/DragBike.h"
#include "engine/component.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

class ToolOptionController : public engine::Component {
 public:
  engine::GameObject* GearText = nullptr;
  engine::Text* gearText = nullptr;                  // resolved from GearText
  engine::GameObject* AcceleratorSlider = nullptr;
  engine::Slider* acceleratorSlider = nullptr;       // 0..1
  engine::GameObject* MaxspeedSlider = nullptr;
  engine::Slider* maxspeedSlider = nullptr;          // 0..1
  float CongtruGiatoc = 0;    // full-swing move of the acceleration bar, percent (scene data)
  float CongtruMaxspeed = 0;  // the same for the top-speed bar
  DragBike Xe;                // unused
  std::int32_t GearDangTool = 0;
  float GiatocHienTai = 0;
  float MaxspeedHienTai = 0;

  void Awake() override;
  void Update() override;
  void SetGearMode(int gear);

  static float LayPhanTram(float Value, float PhanTramCanLay);
  static float KiemTraPhanTram(float Value, float SoCanKiemTra);

 private:
  float LayGiaTriTool();
};

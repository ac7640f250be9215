// The tuning slider: shows and stores the tuning value of the tuned gear.
#pragma once

#include <cstdint>

#include "engine/component.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

class DragToolbar : public engine::Component {
 public:
  engine::GameObject* ToolSlider = nullptr;  // carries the slider
  engine::Slider* toolSlider = nullptr;      // resolved from ToolSlider; 0..1
  std::int32_t GearDangTool = 0;             // tuned gear 1..6; 0 until one is chosen

  void Awake() override;
  void Start() override;
  void OnValueChange();
  void RefreshValue();
  void ResetValue();
  // Every gear back to the neutral middle (0.5), as the garage's USE does.
  void ResetAll();
  void SetGear(int gear);

  static float LayPhanTram(float Value, float PhanTramCanLay);
  static float KiemTraPhanTram(float Value, float SoCanKiemTra);
};

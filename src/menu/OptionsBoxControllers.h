// Performance panel of the selected bike: its gear count and two bars, mean
// acceleration and mean top speed over its gears, shifted by the tuning rule.
#pragma once

#include "data/DragBike.h"
#include "engine/component.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine

class OptionsBoxControllers : public engine::Component {
 public:
  engine::GameObject* GearText = nullptr;
  engine::GameObject* AcceleratorSlider = nullptr;
  engine::GameObject* MaxspeedSlider = nullptr;
  float PhantramCongtruGiatoc = 0;    // percent of mean acceleration added at tuning 1 (scene data)
  float PhantramCongtruMaxspeed = 0;  // percent of mean top speed taken away at tuning 1
  engine::Text* gearText = nullptr;
  engine::Slider* acceleratorSli = nullptr;  // 0..1
  engine::Slider* maxspeedSli = nullptr;     // 0..1
  // The player's bike as last taken from the store; made with the stored
  // records' 7-entry arrays, so taking it again fills them in place.
  DragBike XeLayOption{0, 0, FloatArray(7), FloatArray(7), 0, 0};

  void Start() override;
  void Update() override;
  void Refresh();

  static float LayPhanTram(float Value, float PhanTramCanLay);
  static float KiemTraPhanTram(float Value, float SoCanKiemTra);

 private:
  void UpdateDragInf();
  float LayGiaTriTool() const;
  float GiatocTool() const;
  float MaxspeedTool() const;
  float GiaTocTrungBinh() const;
  float TocDoTrungBinh() const;
};

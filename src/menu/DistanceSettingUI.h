// Near / far toggles for the race distance "DuongChay" (0 near, 1 far).
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

class DistanceSettingUI : public engine::Component {
 public:
  engine::GameObject* NearDistanceUI = nullptr;
  engine::Toggle* NearDistanceToggle = nullptr;  // resolved from NearDistanceUI
  engine::GameObject* FarDistanceUI = nullptr;
  engine::Toggle* FarDistanceToggle = nullptr;   // resolved from FarDistanceUI

  void Awake() override;
  void enableNearDistanceToggle();
  void disableNearDistanceToggle();
  void enableFarDistanceToggle();
  void disableFarDistanceToggle();
  void enableToggle(int id);
  void disableAllToggle();
  void RefreshDistanceSetting();
};

// Gear toggles I to VI of the tuning screen: exactly one selected, and only
// as many shown as the bike in use has gears.
#pragma once

#include <array>

#include "engine/component.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

class DragToolbar;
class ToolOptionController;

class ChonGear_ToolUI : public engine::Component {
 public:
  engine::GameObject* GearI_UI = nullptr;
  engine::Toggle* GearI_Toggle = nullptr;
  engine::GameObject* GearII_UI = nullptr;
  engine::Toggle* GearII_Toggle = nullptr;
  engine::GameObject* GearIII_UI = nullptr;
  engine::Toggle* GearIII_Toggle = nullptr;
  engine::GameObject* GearIV_UI = nullptr;
  engine::Toggle* GearIV_Toggle = nullptr;
  engine::GameObject* GearV_UI = nullptr;
  engine::Toggle* GearV_Toggle = nullptr;
  engine::GameObject* GearVI_UI = nullptr;
  engine::Toggle* GearVI_Toggle = nullptr;
  engine::GameObject* ToolBar = nullptr;  // carries the tuning slider's DragToolbar
  DragToolbar* toolBar = nullptr;
  engine::GameObject* ToolOption = nullptr;  // carries the preview's ToolOptionController
  ToolOptionController* toolOption = nullptr;

  void Awake() override;
  void Start() override;

  void enableGearI_Toggle();
  void enableGearII_Toggle();
  void enableGearIII_Toggle();
  void enableGearIV_Toggle();
  void enableGearV_Toggle();
  void enableGearVI_Toggle();
  void disableGearI_Toggle();
  void disableGearII_Toggle();
  void disableGearIII_Toggle();
  void disableGearIV_Toggle();
  void disableGearV_Toggle();
  void disableGearVI_Toggle();

  void enableToggle(int id);
  void SetAmountToggle();

 private:
  void disableAllToggle();
  void Select(int gear);
  std::array<engine::Toggle*, 6> Toggles() const;
};

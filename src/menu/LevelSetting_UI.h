// Easy / medium / hard toggles for the opponent's difficulty "RaceLevel".
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
class Toggle;
}  // namespace engine

class LevelSetting_UI : public engine::Component {
 public:
  engine::GameObject* EazyUI = nullptr;
  // Null until Awake; the enable and disable methods do nothing on a null toggle.
  engine::Toggle* EazyToggle = nullptr;  // resolved from EazyUI
  engine::GameObject* MediumUI = nullptr;
  engine::Toggle* MediumToggle = nullptr;
  engine::GameObject* Hard_UI = nullptr;
  engine::Toggle* HardToggle = nullptr;

  void Awake() override;
  void enableEazyToggle();
  void disableEazyToggle();
  void enableMediumToggle();
  void disableMediumToggle();
  void enableHardToggle();
  void disableHardToggle();
  // Takes 0 easy, 1 medium, 2 hard; another id clears all three and leaves the stored level alone.
  void enableToggle(int id);
  void disableAllToggle();
  void RefreshLevelSetting();

 private:
  // Common step behind the enable methods; `level` must match the position of `on` in the group.
  void Enable(engine::Toggle* on, int level);
};

/*
 * Keeps three difficulty toggles exclusive and stores the chosen level. Taps reach Enable through
 * the three enable methods, and enableToggle reaches it after switching a toggle on quietly. Awake
 * must resolve the toggles before either path has an effect.
 */
#include "menu/LevelSetting_UI.h"

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "menu/MenuToggles.h"

using menu_toggle::Clear;
using menu_toggle::ToggleIn;

void LevelSetting_UI::Awake() {
  EazyToggle = ToggleIn(EazyUI);
  MediumToggle = ToggleIn(MediumUI);
  HardToggle = ToggleIn(Hard_UI);
}

void LevelSetting_UI::Enable(engine::Toggle* on, int level) {
  // Enable does not switch the toggle on itself; it must already be on, or nothing is locked,
  // cleared or stored.
  if (!on || !on->isOn()) return;
  on->interactable = false;
  // The chosen toggle is skipped, since clearing it would switch it off and undo the lock set
  // above.
  if (on != EazyToggle) disableEazyToggle();
  if (on != MediumToggle) disableMediumToggle();
  if (on != HardToggle) disableHardToggle();
  store().SetInt(Keys::RaceLevel, level);
}

void LevelSetting_UI::enableEazyToggle() { Enable(EazyToggle, 0); }
void LevelSetting_UI::enableMediumToggle() { Enable(MediumToggle, 1); }
void LevelSetting_UI::enableHardToggle() { Enable(HardToggle, 2); }
void LevelSetting_UI::disableEazyToggle() { Clear(EazyToggle); }
void LevelSetting_UI::disableMediumToggle() { Clear(MediumToggle); }
void LevelSetting_UI::disableHardToggle() { Clear(HardToggle); }

void LevelSetting_UI::disableAllToggle() {
  disableEazyToggle();
  disableMediumToggle();
  disableHardToggle();
}

void LevelSetting_UI::enableToggle(int id) {
  // Set quietly and enabled once: a refresh is not a player's tap.
  if (engine::Toggle* chosen =
          menu_toggle::SwitchOnQuietly(id, {EazyToggle, MediumToggle, HardToggle}))
    Enable(chosen, id);
}

void LevelSetting_UI::RefreshLevelSetting() {
  // The level is set to 1 before it is read back, so a refresh ends on medium whatever was stored
  // earlier.
  store().SetInt(Keys::RaceLevel, 1);
  enableToggle(store().GetInt(Keys::RaceLevel));
}

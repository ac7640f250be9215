/*
 * Keeps the near and far toggles exclusive and stores the chosen race distance. A tap goes
 * straight to an enable method, while RefreshDistanceSetting replays the stored value through
 * enableToggle into the same method. Awake must come first, as null toggles are skipped.
 */
#include "menu/DistanceSettingUI.h"

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "menu/MenuToggles.h"

using menu_toggle::Clear;
using menu_toggle::ToggleIn;

void DistanceSettingUI::Awake() {
  NearDistanceToggle = ToggleIn(NearDistanceUI);
  FarDistanceToggle = ToggleIn(FarDistanceUI);
}

void DistanceSettingUI::enableNearDistanceToggle() {
  if (!NearDistanceToggle || !NearDistanceToggle->isOn()) return;
  // The chosen toggle is locked so that a second tap cannot leave both off; clearing it later
  // makes it tappable again.
  NearDistanceToggle->interactable = false;
  disableFarDistanceToggle();
  store().SetInt(Keys::DuongChay, 0);
}

void DistanceSettingUI::enableFarDistanceToggle() {
  if (!FarDistanceToggle || !FarDistanceToggle->isOn()) return;
  FarDistanceToggle->interactable = false;
  disableNearDistanceToggle();
  store().SetInt(Keys::DuongChay, 1);
}

void DistanceSettingUI::disableNearDistanceToggle() { Clear(NearDistanceToggle); }
void DistanceSettingUI::disableFarDistanceToggle() { Clear(FarDistanceToggle); }

void DistanceSettingUI::disableAllToggle() {
  disableNearDistanceToggle();
  disableFarDistanceToggle();
}

void DistanceSettingUI::enableToggle(int id) {
  // Both start cleared, so an id other than 0 or 1 leaves them off and tappable and the stored
  // distance unchanged.
  disableAllToggle();
  // Set quietly and enabled once: a refresh is not a player's tap.
  if (id == 0 && NearDistanceToggle) {
    NearDistanceToggle->SetIsOnWithoutNotify(true);
    enableNearDistanceToggle();
  } else if (id == 1 && FarDistanceToggle) {
    FarDistanceToggle->SetIsOnWithoutNotify(true);
    enableFarDistanceToggle();
  }
}

void DistanceSettingUI::RefreshDistanceSetting() { enableToggle(store().GetInt(Keys::DuongChay)); }

#include "menu/DistanceSettingUI.h"

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"

namespace {
engine::Toggle* ToggleOn(engine::GameObject* o) {
  return o ? o->GetComponent<engine::Toggle>() : nullptr;
}
void Clear(engine::Toggle* t) {
  if (!t) return;
  t->SetIsOn(false);
  t->interactable = true;
}
}  // namespace

void DistanceSettingUI::Awake() {
  NearDistanceToggle = ToggleOn(NearDistanceUI);
  FarDistanceToggle = ToggleOn(FarDistanceUI);
}

void DistanceSettingUI::enableNearDistanceToggle() {
  if (!NearDistanceToggle || !NearDistanceToggle->isOn()) return;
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

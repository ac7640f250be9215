#include "menu/ChonGear_ToolUI.h"

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "menu/DragToolbar.h"
#include "menu/ToolOptionController.h"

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

std::array<engine::Toggle*, 6> ChonGear_ToolUI::Toggles() const {
  return {GearI_Toggle, GearII_Toggle, GearIII_Toggle, GearIV_Toggle, GearV_Toggle, GearVI_Toggle};
}

void ChonGear_ToolUI::Awake() {
  GearI_Toggle = ToggleOn(GearI_UI);
  GearII_Toggle = ToggleOn(GearII_UI);
  GearIII_Toggle = ToggleOn(GearIII_UI);
  GearIV_Toggle = ToggleOn(GearIV_UI);
  GearV_Toggle = ToggleOn(GearV_UI);
  GearVI_Toggle = ToggleOn(GearVI_UI);
  if (ToolBar) toolBar = ToolBar->GetComponent<DragToolbar>();
  if (ToolOption) toolOption = ToolOption->GetComponent<ToolOptionController>();
}

void ChonGear_ToolUI::Start() { enableToggle(0); }

void ChonGear_ToolUI::Select(int gear) {
  engine::Toggle* on = Toggles()[static_cast<size_t>(gear - 1)];
  if (!on || !on->isOn()) return;
  on->interactable = false;  // the selected gear cannot be tapped off
  for (int g = 1; g <= 6; ++g)
    if (g != gear) Clear(Toggles()[static_cast<size_t>(g - 1)]);
  if (toolBar) {
    toolBar->GearDangTool = gear;
    toolBar->RefreshValue();
  }
  if (toolOption) toolOption->SetGearMode(gear);
}

void ChonGear_ToolUI::enableGearI_Toggle() { Select(1); }
void ChonGear_ToolUI::enableGearII_Toggle() { Select(2); }
void ChonGear_ToolUI::enableGearIII_Toggle() { Select(3); }
void ChonGear_ToolUI::enableGearIV_Toggle() { Select(4); }
void ChonGear_ToolUI::enableGearV_Toggle() { Select(5); }
void ChonGear_ToolUI::enableGearVI_Toggle() { Select(6); }
void ChonGear_ToolUI::disableGearI_Toggle() { Clear(GearI_Toggle); }
void ChonGear_ToolUI::disableGearII_Toggle() { Clear(GearII_Toggle); }
void ChonGear_ToolUI::disableGearIII_Toggle() { Clear(GearIII_Toggle); }
void ChonGear_ToolUI::disableGearIV_Toggle() { Clear(GearIV_Toggle); }
void ChonGear_ToolUI::disableGearV_Toggle() { Clear(GearV_Toggle); }
void ChonGear_ToolUI::disableGearVI_Toggle() { Clear(GearVI_Toggle); }

void ChonGear_ToolUI::disableAllToggle() {
  disableGearI_Toggle();
  disableGearII_Toggle();
  disableGearIII_Toggle();
  disableGearIV_Toggle();
  disableGearV_Toggle();
  disableGearVI_Toggle();
}

void ChonGear_ToolUI::enableToggle(int id) {
  disableAllToggle();
  if (id < 0 || id > 2) return;
  engine::Toggle* t = Toggles()[static_cast<size_t>(id)];
  if (!t) return;
  t->SetIsOnWithoutNotify(true);  // select once, below
  Select(id + 1);
}

void ChonGear_ToolUI::SetAmountToggle() {
  int slots = store().GetInt(Keys::SoCapSo);
  if (slots < 5 || slots > 7) return;
  if (GearV_UI) GearV_UI->SetActive(slots >= 6);
  if (GearVI_UI) GearVI_UI->SetActive(slots == 7);
}

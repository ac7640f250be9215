/*
 * Keeps six gear toggles exclusive and points the tuning slider and the preview at the chosen
 * gear. Taps and selections from code both end in Select, which locks the chosen toggle, clears
 * the others and hands the gear number to DragToolbar and ToolOptionController. Awake has to run
 * first, because Select ignores a toggle that is still null. SetAmountToggle works apart from this
 * and only shows or hides the objects of gears V and VI.
 */
#include "menu/ChonGear_ToolUI.h"

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "menu/DragToolbar.h"
#include "menu/MenuToggles.h"
#include "menu/ToolOptionController.h"

using menu_toggle::Clear;
using menu_toggle::ToggleIn;

std::array<engine::Toggle*, 6> ChonGear_ToolUI::Toggles() const {
  return {GearI_Toggle, GearII_Toggle, GearIII_Toggle, GearIV_Toggle, GearV_Toggle, GearVI_Toggle};
}

void ChonGear_ToolUI::Awake() {
  GearI_Toggle = ToggleIn(GearI_UI);
  GearII_Toggle = ToggleIn(GearII_UI);
  GearIII_Toggle = ToggleIn(GearIII_UI);
  GearIV_Toggle = ToggleIn(GearIV_UI);
  GearV_Toggle = ToggleIn(GearV_UI);
  GearVI_Toggle = ToggleIn(GearVI_UI);
  if (ToolBar) toolBar = ToolBar->GetComponent<DragToolbar>();
  if (ToolOption) toolOption = ToolOption->GetComponent<ToolOptionController>();
}

void ChonGear_ToolUI::Start() { enableToggle(0); }

void ChonGear_ToolUI::Select(int gear) {
  // Gears count from 1 and the array from 0, so gear 6 reads index 5. The index is not checked
  // here: callers must pass 1 to 6.
  engine::Toggle* on = Toggles()[static_cast<size_t>(gear - 1)];
  // A call that arrives while the toggle is off changes neither the group nor the tuned gear.
  if (!on || !on->isOn()) return;
  // The selected gear cannot be tapped off; the other five clear in gear order.
  menu_toggle::LockOn(on, {GearI_Toggle, GearII_Toggle, GearIII_Toggle, GearIV_Toggle, GearV_Toggle,
                           GearVI_Toggle});
  if (toolBar) {
    // Set before RefreshValue, which picks the settings key from GearDangTool; the other way round
    // the slider would show the previous gear's value.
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
  // The id counts from 0 and Select from 1, so id 0 selects gear 1.
  Select(id + 1);
}

void ChonGear_ToolUI::SetAmountToggle() {
  int slots = store().GetInt(Keys::SoCapSo);
  // The slot count is one above the number of gears: 5 hides V and VI, 6 shows V only, 7 shows
  // both. Any other count leaves the objects as they are.
  if (slots < 5 || slots > 7) return;
  if (GearV_UI) GearV_UI->SetActive(slots >= 6);
  if (GearVI_UI) GearVI_UI->SetActive(slots == 7);
}

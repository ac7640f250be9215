/*
 * Lets the player's class be chosen through three exclusive toggles. Awake only resolves the
 * toggles and controllers; the stored class appears on them when EnableHePlayerToggle is called,
 * which must come after Awake.
 */
#include "menu/ChonHe_UI.h"

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "menu/ChonHe.h"
#include "menu/MenuToggles.h"
#include "menu/UIControllers.h"

using menu_toggle::ToggleIn;

void ChonHe_UI::Resolve() {
  OpenToggle = ToggleIn(OpenUI);
  OgirinalToggle = ToggleIn(OgirinalUI);
  TwoStrokeToggle = ToggleIn(TwostrokeUI);
  if (ChonheController) chct = ChonheController->GetComponent<ChonHe>();
  if (UIcontroller) uict = UIcontroller->GetComponent<UIControllers>();
}

void ChonHe_UI::Awake() { Resolve(); }

void ChonHe_UI::EnableHePlayerToggle() { enableToggle(store().GetInt(Keys::HePlayer)); }

void ChonHe_UI::Enable(engine::Toggle* on, int he) {
  if (!on || !on->isOn()) return;
  // A second tap must not switch the class off.
  menu_toggle::LockOn(on, {OpenToggle, OgirinalToggle, TwoStrokeToggle});
  // Written before the refresh, since ChonHe::Refresh takes the class from the store and not from
  // an argument.
  store().SetInt(Keys::HePlayer, he);
  if (chct) chct->Refresh();
}

void ChonHe_UI::enableOpenToggle() { Enable(OpenToggle, 0); }
void ChonHe_UI::enableOgirinalToggle() { Enable(OgirinalToggle, 1); }
void ChonHe_UI::enableTwoStrokeToggle() { Enable(TwoStrokeToggle, 2); }

void ChonHe_UI::enableToggle(int id) {
  // Null means the id is outside 0 to 2 or its toggle is unresolved; the group is then left
  // cleared and HePlayer keeps its value.
  if (engine::Toggle* chosen =
          menu_toggle::SwitchOnQuietly(id, {OpenToggle, OgirinalToggle, TwoStrokeToggle}))
    Enable(chosen, id);
}

/*
 * Lets the opponent's class be chosen through three exclusive toggles. Start resolves the toggles
 * and controllers, then replays the stored class through enableToggle, so a restored choice and a
 * tap share the same path through Enable.
 */
#include "menu/ChonHeAI_UI.h"

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "menu/ChonHe_AI.h"
#include "menu/MenuToggles.h"
#include "menu/UIControllers.h"

using menu_toggle::ToggleIn;

void ChonHeAI_UI::Resolve() {
  OpenToggle = ToggleIn(OpenUI);
  OgirinalToggle = ToggleIn(OgirinalUI);
  TwoStrokeToggle = ToggleIn(TwostrokeUI);
  if (ChonheAIController) chct = ChonheAIController->GetComponent<ChonHe_AI>();
  if (UIcontroller) uict = UIcontroller->GetComponent<UIControllers>();
}

void ChonHeAI_UI::Start() {
  Resolve();
  enableToggle(store().GetInt(Keys::HeAI));
}

void ChonHeAI_UI::Enable(engine::Toggle* on, int he) {
  if (!on || !on->isOn()) return;
  // A second tap must not switch the class off.
  menu_toggle::LockOn(on, {OpenToggle, OgirinalToggle, TwoStrokeToggle});
  // Stored before the refresh, because ChonHe_AI::Refresh reads the class back from this key.
  store().SetInt(Keys::HeAI, he);
  if (chct) chct->Refresh();
  if (uict) uict->ChongTrungXe();
}

void ChonHeAI_UI::enableOpenToggle() { Enable(OpenToggle, 0); }
void ChonHeAI_UI::enableOgirinalToggle() { Enable(OgirinalToggle, 1); }
void ChonHeAI_UI::enableTwoStrokeToggle() { Enable(TwoStrokeToggle, 2); }

void ChonHeAI_UI::enableToggle(int id) {
  // The quiet switch raises no change event, so Enable is called by hand. An id outside 0 to 2,
  // such as 3, leaves all three toggles off and the stored class untouched.
  if (engine::Toggle* chosen =
          menu_toggle::SwitchOnQuietly(id, {OpenToggle, OgirinalToggle, TwoStrokeToggle}))
    Enable(chosen, id);
}

#include "menu/ChonHe_UI.h"

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "menu/ChonHe.h"
#include "menu/UIControllers.h"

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

void ChonHe_UI::Resolve() {
  OpenToggle = ToggleOn(OpenUI);
  OgirinalToggle = ToggleOn(OgirinalUI);
  TwoStrokeToggle = ToggleOn(TwostrokeUI);
  if (ChonheController) chct = ChonheController->GetComponent<ChonHe>();
  if (UIcontroller) uict = UIcontroller->GetComponent<UIControllers>();
}

void ChonHe_UI::Awake() { Resolve(); }

void ChonHe_UI::EnableHePlayerToggle() { enableToggle(store().GetInt(Keys::HePlayer)); }

void ChonHe_UI::Enable(engine::Toggle* on, int he) {
  if (!on || !on->isOn()) return;
  on->interactable = false;  // a second tap must not switch the class off
  for (engine::Toggle* t : {OpenToggle, OgirinalToggle, TwoStrokeToggle})
    if (t != on) Clear(t);
  store().SetInt(Keys::HePlayer, he);
  if (chct) chct->Refresh();
}

void ChonHe_UI::enableOpenToggle() { Enable(OpenToggle, 0); }
void ChonHe_UI::enableOgirinalToggle() { Enable(OgirinalToggle, 1); }
void ChonHe_UI::enableTwoStrokeToggle() { Enable(TwoStrokeToggle, 2); }

void ChonHe_UI::enableToggle(int id) {
  for (engine::Toggle* t : {OpenToggle, OgirinalToggle, TwoStrokeToggle}) Clear(t);
  engine::Toggle* chosen = id == 0 ? OpenToggle : id == 1 ? OgirinalToggle : id == 2 ? TwoStrokeToggle : nullptr;
  if (!chosen) return;
  chosen->SetIsOnWithoutNotify(true);  // run the enable step once, not twice
  switch (id) {
    case 0: enableOpenToggle(); break;
    case 1: enableOgirinalToggle(); break;
    default: enableTwoStrokeToggle(); break;
  }
}

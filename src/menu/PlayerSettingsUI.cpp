#include "menu/PlayerSettingsUI.h"

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/text_safety.h"
#include "engine/ui.h"

bool PlayerSettingsUI::IsSecond(const engine::PlayerOptions& o, Choice c) {
  switch (c) {
    case kSpeed: return o.mph;
    case kDistance: return o.feet;
    case kHand: return o.mirrored;
    case kGhost: return !o.ghost;
    default: return false;
  }
}

void PlayerSettingsUI::SetSecond(engine::PlayerOptions& o, Choice c, bool second) {
  switch (c) {
    case kSpeed: o.mph = second; break;
    case kDistance: o.feet = second; break;
    case kHand: o.mirrored = second; break;
    case kGhost: o.ghost = !second; break;
    default: break;
  }
}

void PlayerSettingsUI::Refresh() {
  const engine::PlayerOptions& o = game().playerOptions();
  for (int c = 0; c < kChoices; ++c) {
    const bool second = IsSecond(o, static_cast<Choice>(c));
    // The lit one cannot be tapped off: one of a pair is always chosen.
    if (engine::Toggle* t = First[static_cast<size_t>(c)]) {
      t->SetIsOnWithoutNotify(!second);
      t->interactable = second;
    }
    if (engine::Toggle* t = Second[static_cast<size_t>(c)]) {
      t->SetIsOnWithoutNotify(second);
      t->interactable = !second;
    }
  }
}

void PlayerSettingsUI::Pick(Choice choice, bool second) {
  if (choice < 0 || choice >= kChoices) return;
  SetSecond(game().playerOptions(), choice, second);
  Refresh();
}

void PlayerSettingsUI::Backup(bool importing) {
  const engine::SaveBackupAction& action = game().saveBackup();
  std::string answer = action ? action(importing) : std::string(kNoBackups);
  if (action && importing) imported_ = true;
  // One line on the screen: breaks and tabs read as spaces, anything else
  // unprintable is shown as its code.
  for (char& c : answer)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  if (Status) Status->text = engine::Printable(answer);
}

void PlayerSettingsUI::Open() {
  if (isOpen()) return;
  hidden_.clear();
  for (engine::GameObject* o : Covers)
    if (o && o->activeSelf()) {
      hidden_.push_back(o);
      o->SetActive(false);
    }
  imported_ = false;
  if (Status) Status->text = game().saveBackup() ? "" : kNoBackups;
  Refresh();
  if (Panel) Panel->SetActive(true);
}

void PlayerSettingsUI::Close() {
  if (!isOpen()) return;
  if (Panel) Panel->SetActive(false);
  for (engine::GameObject* o : hidden_) o->SetActive(true);
  hidden_.clear();
  if (imported_ && AfterImport) {
    imported_ = false;
    AfterImport();
  }
}

bool PlayerSettingsUI::isOpen() const { return Panel && Panel->activeSelf(); }

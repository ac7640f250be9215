#include "menu/PlayerSettingsUI.h"

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/text_safety.h"
#include "engine/ui.h"

namespace {
// An import's answer on its way to the menu its reload builds: the game and
// the load it was given in (the reload is built before its load is counted).
struct Carried {
  const engine::Game* game = nullptr;
  int loads = -1;
  std::string answer;
};
thread_local Carried carried;

// One line on the screen: breaks and tabs read as spaces, anything else
// unprintable is shown as its code.
std::string OneLine(std::string answer) {
  for (char& c : answer)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return engine::Printable(answer);
}
}  // namespace

bool PlayerSettingsUI::IsSecond(const engine::PlayerOptions& o, Choice c) {
  switch (c) {
    case kSpeed: return o.mph;
    case kDistance: return o.feet;
    case kHand: return o.mirrored;
    case kGhost: return !o.ghost;
    case kOnline: return !o.online;
    default: return false;
  }
}

void PlayerSettingsUI::SetSecond(engine::PlayerOptions& o, Choice c, bool second) {
  switch (c) {
    case kSpeed: o.mph = second; break;
    case kDistance: o.feet = second; break;
    case kHand: o.mirrored = second; break;
    case kGhost: o.ghost = !second; break;
    case kOnline: o.online = !second; break;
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
  for (std::size_t q = 0; q < Quality.size(); ++q)
    if (engine::Toggle* t = Quality[q]) {
      const bool lit = static_cast<std::size_t>(o.quality) == q;
      t->SetIsOnWithoutNotify(lit);
      t->interactable = !lit;
    }
}

void PlayerSettingsUI::Pick(Choice choice, bool second) {
  if (choice < 0 || choice >= kChoices) return;
  SetSecond(game().playerOptions(), choice, second);
  Refresh();
  if (choice == kOnline) ShowAnswer(second ? kOnlineOff : kOnlineOn);
}

void PlayerSettingsUI::PickQuality(engine::RenderQuality quality) {
  if (static_cast<std::size_t>(quality) >= Quality.size()) return;
  game().playerOptions().quality = quality;
  Refresh();
}

void PlayerSettingsUI::Backup(bool importing) {
  const engine::SaveBackupAction& action = game().saveBackup();
  const int loads = game().sceneLoads();
  std::string answer = action ? action(importing) : std::string(kNoBackups);
  if (importing) carried = {&game(), loads, OneLine(answer)};
  ShowAnswer(std::move(answer));
}

void PlayerSettingsUI::ShowAnswer(std::string answer) {
  answer = OneLine(std::move(answer));
  std::string more;
  if (StatusMore && answer.size() > kStatusLine) {
    // At the last space that leaves a full first line; else at a character's start.
    std::size_t cut = answer.rfind(' ', kStatusLine);
    if (cut == std::string::npos || cut == 0) {
      cut = kStatusLine;
      while (cut > 0 && (static_cast<unsigned char>(answer[cut]) & 0xC0) == 0x80) --cut;
    }
    more = answer.substr(cut);
    answer.erase(cut);
    if (!more.empty() && more.front() == ' ') more.erase(0, 1);
  }
  if (Status) Status->text = std::move(answer);
  if (StatusMore) StatusMore->text = std::move(more);
}

void PlayerSettingsUI::ReopenAfterImport() {
  if (carried.game != &game() || carried.loads != game().sceneLoads()) return;
  std::string answer = std::move(carried.answer);
  carried = {};
  Open();
  ShowAnswer(std::move(answer));
}

void PlayerSettingsUI::Open() {
  if (isOpen()) return;
  hidden_.clear();
  for (engine::GameObject* o : Covers)
    if (o && o->activeSelf()) {
      hidden_.push_back(o);
      o->SetActive(false);
    }
  ShowAnswer(game().saveBackup() ? "" : kNoBackups);
  Refresh();
  if (Panel) Panel->SetActive(true);
}

void PlayerSettingsUI::Close() {
  if (!isOpen()) return;
  carried = {};  // an answer that brought no reload stays with this visit
  if (Panel) Panel->SetActive(false);
  for (engine::GameObject* o : hidden_) o->SetActive(true);
  hidden_.clear();
}

bool PlayerSettingsUI::isOpen() const { return Panel && Panel->activeSelf(); }

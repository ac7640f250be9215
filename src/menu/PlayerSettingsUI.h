// The player's settings screen: speed and distance units, which side the race
// controls stand on, the ghost, the backup controls and, in the browser, the
// canvas's quality. Each choice is a row of toggles with one of them lit; a
// tap changes game().playerOptions(), which the front end keeps in its own
// preferences (outside the game's keys).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/player_options.h"

namespace engine {
class GameObject;
class Text;
class Toggle;
}  // namespace engine

class PlayerSettingsUI : public engine::Component {
 public:
  enum Choice { kSpeed, kDistance, kHand, kGhost, kOnline, kChoices };
  // Per choice: the toggle of the first way (km/h, metres, right-handed,
  // ghost on, online on) and of the other.
  std::array<engine::Toggle*, kChoices> First{}, Second{};
  // QUALITY's toggles (AUTO, SHARP, FAST), where the front end offers it
  // (Game::qualityChoice); none elsewhere.
  std::array<engine::Toggle*, 3> Quality{};
  // The backup's answer: one line, carried on to a second when it is long.
  engine::Text* Status = nullptr;
  engine::Text* StatusMore = nullptr;
  static constexpr std::size_t kStatusLine = 76;  // characters that fit a line at its size
  engine::GameObject* Panel = nullptr;
  // What the screen stands in for while it is open (the menu's buttons, the
  // pause screen): hidden on opening, the ones that were shown back on closing.
  std::vector<engine::GameObject*> Covers;

  static constexpr const char* kNoBackups = "Backups are not available here.";
  // What ONLINE sends, said when it is turned on, and what OFF means.
  static constexpr const char* kOnlineOn =
      "ONLINE sends each new solo best (bike, tuning and your control inputs) and a made-up rider "
      "name to the boards' server.";
  static constexpr const char* kOnlineOff = "OFFLINE: nothing is sent; bests wait until ONLINE.";

  void Open();
  void Close();
  bool isOpen() const;
  // A toggle of `choice` went on: `second` says which of the pair.
  void Pick(Choice choice, bool second);
  // A QUALITY toggle went on.
  void PickQuality(engine::RenderQuality quality);
  // EXPORT (false) or IMPORT (true): asks the front end and shows its answer.
  // A good import reloads the menu (the front end does): the answer is then
  // handed to the menu being built, which opens its settings with it.
  void Backup(bool importing);
  // An answer that comes later (the browser's import, once a file is picked):
  // on the status lines.
  void ShowAnswer(std::string answer);
  // For the menu's builder: opens the screen with the answer an import left
  // for this load, if it left one.
  void ReopenAfterImport();
  // Lights the toggles the options say.
  void Refresh();

  static bool IsSecond(const engine::PlayerOptions& o, Choice c);
  static void SetSecond(engine::PlayerOptions& o, Choice c, bool second);

 private:
  std::vector<engine::GameObject*> hidden_;  // covered objects that were shown
};

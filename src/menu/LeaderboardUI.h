// The LEADERBOARD screen: the online board of the player's bike over one
// distance (201 m or 402 m): its top ten, the player's own place, and RACE
// THE RECORD, a solo race against the record's ghost, ridden as the personal
// best's ghost rides; NAME opens keys to choose the name the boards show.
// What it shows comes from game().onlineBoards(); where the game has none (no
// network, ONLINE off) it says so.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class GameObject;
class Text;
class Toggle;
class Button;
}  // namespace engine

class LeaderboardUI : public engine::Component {
 public:
  static constexpr int kRows = 10;
  struct Row {
    engine::Text* rank = nullptr;
    engine::Text* name = nullptr;
    engine::Text* et = nullptr;
  };
  std::array<Row, kRows> Rows{};
  engine::Text* Title = nullptr;   // the bike's name
  engine::Text* Me = nullptr;      // the player's own place
  engine::Text* Status = nullptr;  // loading, a refusal, offline
  engine::Toggle* Near = nullptr;
  engine::Toggle* Far = nullptr;
  engine::Button* RaceRecord = nullptr;
  engine::Button* Rename = nullptr;        // opens the name's keys
  engine::GameObject* Panel = nullptr;
  engine::GameObject* BoardPanel = nullptr;  // the board, hidden while the keys show
  engine::GameObject* NamePanel = nullptr;   // the keys
  engine::Text* NameText = nullptr;          // the name as typed
  engine::Text* NameStatus = nullptr;
  engine::Button* NameOk = nullptr;
  std::vector<engine::GameObject*> Covers;  // hidden while it is open, as the settings do
  // The bike's name as the garage shows it (class, bike).
  std::function<std::string(int, int)> BikeName;

  void Open();
  void Close();
  bool isOpen() const;
  void PickDistance(bool far);
  // Fetches the record's ghost; the race starts once it is in.
  void RaceTheRecord();
  void Update() override;

  // The name: what the server takes (3 to 16 characters) of what the keys type.
  static constexpr std::size_t kLeastName = 3, kMostName = 16;
  static constexpr const char* kNameKeys = "1234567890QWERTYUIOPASDFGHJKL-ZXCVBNM_.";
  void OpenName();
  void CloseName();
  bool isNaming() const;
  void Type(char c);
  void Erase();
  // Asks the server for the name; the keys close once it has taken it.
  void SubmitName();

  static constexpr const char* kNoBoards = "The boards need ONLINE (SETTINGS) and a network.";

 private:
  void Ask();
  void Show();
  void ShowName();
  int cls_ = 0, bike_ = 0;
  bool far_ = false;
  long long racing_ = 0;  // the record run whose ghost is on its way
  std::vector<engine::GameObject*> hidden_;
  std::string name_;     // as typed
  bool nameAsked_ = false;  // sent, its answer not yet seen
  std::string refusal_;  // the server's last word on a name
};

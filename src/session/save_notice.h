// The line the screen shows when the player's progress is not being saved
// (the store cannot be written, the disk is full, or there is no file at
// all): once a session, for a few seconds, in the player's words. The log
// says the same for whoever reads it; this is for the player.
#pragma once

#include <string_view>

namespace engine {
class SettingsStore;
}

namespace session {

class SaveNotice {
 public:
  static constexpr double kShownFor = 8;  // real seconds

  // Not saved at all, this session.
  static constexpr std::string_view kNotSaved =
      "PROGRESS WON'T BE SAVED THIS TIME: the save file can't be written";
  // Held in memory while the game tries again (a full disk).
  static constexpr std::string_view kTryingAgain =
      "PROGRESS ISN'T BEING SAVED RIGHT NOW: the game keeps it and keeps trying";

  explicit SaveNotice(const engine::SettingsStore& store) : store_(&store) {}

  // What to show at `realSeconds` (the front end's clock); empty for nothing.
  std::string_view Frame(double realSeconds);

 private:
  const engine::SettingsStore* store_;
  std::string_view text_;
  double since_ = -1;  // when it first showed; -1 not yet
};

}  // namespace session

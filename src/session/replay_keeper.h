// Keeps the window's races: each race scene played is recorded and written to
// race-NNNNNN.replay in a "replays" folder beside the settings file, and only
// the newest few are kept.
#pragma once

#include <string>

#include "engine/replay.h"

namespace session {

class ReplayKeeper {
 public:
  // `folder` empty: nothing is recorded (settings in memory only).
  explicit ReplayKeeper(std::string folder, int keep = 20);
  bool active() const { return !folder_.empty(); }
  engine::Recorder& recorder() { return recorder_; }
  const std::string& folder() const { return folder_; }

  // The folder for a settings file: "<its folder>/replays/".
  static std::string FolderBeside(const std::string& storePath);

 private:
  void Keep(const engine::Replay& replay);

  std::string folder_;
  int keep_;
  bool warned_ = false;
  engine::Recorder recorder_;
};

}  // namespace session

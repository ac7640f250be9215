// The windowed game: window, fixed-tick loop, input, sound, store path.
#pragma once

#include <cstdint>
#include <string>

namespace sdlfront {

struct PlayOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool mute = false;
  std::string storePath;          // empty: settings.db in SDL's per-user preference folder
  std::uint64_t seed = 0;         // 0: a fresh seed each start
  bool seedGiven = false;
  long long frames = -1;          // stop after this many frames (smoke tests); < 0: until closed
  bool overlay = false;           // start with the overlay shown
};

// Runs until the window closes; returns the process exit status.
int RunWindowed(const PlayOptions& options);

}  // namespace sdlfront

// The player's settings (units, handedness, the ghost) on the headless
// commands' command lines, so a run or a shot can show any of them.
#pragma once

#include <string>
#include <string_view>

#include "engine/player_options.h"

namespace player_flags {

inline constexpr const char* kUsage =
    "  --mph, --feet         speeds in mph, distances in feet (default km/h and metres)\n"
    "  --mirrored            race controls mirrored for left-handed play\n"
    "  --no-ghost            the ghost setting off\n";

// True when `arg` is one of the flags; it is then set in `o`.
inline bool Take(std::string_view arg, engine::PlayerOptions& o) {
  if (arg == "--mph") o.mph = true;
  else if (arg == "--feet") o.feet = true;
  else if (arg == "--mirrored") o.mirrored = true;
  else if (arg == "--no-ghost") o.ghost = false;
  else return false;
  return true;
}

// {"mph":false,"feet":false,"mirrored":false,"ghost":true}
inline std::string Json(const engine::PlayerOptions& o) {
  auto b = [](bool v) { return v ? "true" : "false"; };
  return std::string("{\"mph\":") + b(o.mph) + ",\"feet\":" + b(o.feet) + ",\"mirrored\":" +
         b(o.mirrored) + ",\"ghost\":" + b(o.ghost) + "}";
}

}  // namespace player_flags

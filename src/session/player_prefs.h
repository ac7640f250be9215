// The player's display and layout choices (units, handedness, the ghost, the
// canvas's quality) in the front end's preferences file, beside the sound
// setting: outside the game's keys, so erasing progress keeps them.
#pragma once

#include "engine/player_options.h"

namespace session {

class Prefs;

// Keys "mph", "feet", "mirrored", "ghost" and "online", each 1 or 0, and
// "quality", 0 auto, 1 sharp or 2 fast; anything else (or nothing) reads as
// the default.
engine::PlayerOptions ReadPlayerOptions(const Prefs& prefs);
void WritePlayerOptions(Prefs& prefs, const engine::PlayerOptions& options);

}  // namespace session

// A best run's recording turned into the ghost that rides it: the recording
// is played back headless in a game of its own (its own store, random
// generator and clock), so the race it is shown in is never touched.
#pragma once

#include <string>

#include "presentation/GhostRider.h"
#include "race/TimeSlip.h"

namespace engine {
struct Replay;
class Scene;
}  // namespace engine

struct GhostRun {
  GhostTrack track;
  double finishT = 0;  // race clock the front crossed the race's finish
  SlipCard slip;       // the player's, as the playback measured it
  bool far = false;    // raced to the far line
};

// False, with one line saying why, for a recording that does not play back
// on this build or whose rider never reaches the finish.
bool ReplayGhost(const engine::Replay& replay, GhostRun& out, std::string& error);

// The same from a recording's file.
bool LoadGhost(const std::string& path, GhostRun& out, std::string& error);

// Gives a loaded race scene's ghost its track. False when the scene has no
// ghost, the track is empty, or the player turned the ghost off.
bool RideGhost(engine::Scene& scene, GhostTrack track);

// False, with why, when `run` was raced to the other line than `scene`'s race:
// a near run's ghost would stop at the near line and its slip have no far marks.
bool GhostFitsRace(const engine::Scene& scene, const GhostRun& run, std::string& why);

#include "session/ghost_run.h"

#include <algorithm>
#include <string_view>

#include "engine/game.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "race/GameConTroller.h"
#include "race/TimeSlip.h"
#include "scenes/scenes.h"
#include "session/playback_game.h"
#include "session/recording_input.h"
#include "session/session.h"

using session::ObserverFunction;
using session::PlaybackGame;
using session::RecordingInput;
using session::Session;

namespace {

constexpr double kRunOut = 1.5;  // s of race clock kept past the finish
// No race takes this long from its load to the line, waiting at the lights
// included (a pause does not count); a recording whose rider is still not
// there is not played on.
constexpr double kLongestRace = 600;
// Room for a race of a minute at the game's tick; a longer one grows it.
constexpr std::size_t kTrackRoom = 120 * 60;

}  // namespace

bool ReplayGhost(const engine::Replay& replay, GhostRun& out, std::string& error) {
  const GameConTroller::FlagsKept keep;  // the race on screen owns them
  engine::NullLog log;
  PlaybackGame playback(replay, log, RegisterGameScenes);
  if (!playback.HasScene()) {
    error = "this build has no scene named '" + replay.scene + "'";
    return false;
  }
  engine::Game& game = playback.game;
  RecordingInput& recording = playback.input;
  playback.LoadScene();
  const int loads = game.sceneLoads();
  GhostRider* rider = game.scene() ? game.scene()->FindComponent<GhostRider>() : nullptr;
  if (!rider) {
    error = "the recording is not of a race";
    return false;
  }
  const TimeSlip* slip = game.scene()->FindComponent<TimeSlip>();
  GhostRun run;
  const std::size_t room = std::min(static_cast<std::size_t>(replay.ticks) + 1, kTrackRoom);
  run.track.t.reserve(room);
  run.track.d.reserve(room);
  rider->Record(run.track);
  double finish = -1;
  const double finishD = rider->raceDistance();
  const double loaded = game.time().time();
  const std::int64_t ticks = std::min(replay.ticks, engine::Replay::kMaxTicks);
  Session steps(game);
  steps.AddInput(recording);
  ObserverFunction measure([&](engine::Game& g) {
    if (g.sceneLoads() != loads) return;  // restarted: the slip is this run's
    if (slip) {
      run.slip = slip->player();
      run.far = slip->far();
    }
    if (finish < 0 && !run.track.empty() && run.track.d.back() >= finishD)
      finish = *run.track.TimeAt(finishD);
  });
  steps.AddObserver(measure);
  steps.RunWhile([&](engine::Game& g) {
    return steps.ticks() < ticks && g.sceneLoads() == loads &&
           !(finish >= 0 && run.track.t.back() >= finish + kRunOut) &&
           !(finish < 0 && g.time().time() - loaded > kLongestRace);
  });
  if (steps.stopped()) {
    error = recording.error();
    game.Shutdown();
    return false;
  }
  game.Shutdown();
  if (finish < 0) {
    error = "its rider never reaches the finish";
    return false;
  }
  run.finishT = finish;
  out = std::move(run);
  return true;
}

bool LoadGhost(const std::string& path, GhostRun& out, std::string& error) {
  engine::Replay replay;
  return engine::LoadReplay(path, replay, error) && ReplayGhost(replay, out, error);
}

bool RideGhost(engine::Scene& scene, GhostTrack track) {
  auto* rider = scene.FindComponent<GhostRider>();
  return rider && rider->Ride(std::move(track));
}

bool GhostFitsRace(const engine::Scene& scene, const GhostRun& run, std::string& why) {
  const auto* slip = scene.FindComponent<TimeSlip>();
  if (!slip || slip->far() == run.far) return true;
  why = std::string("the recording is of the ") + (run.far ? "far" : "near") +
        " strip, this race is on the " + (slip->far() ? "far" : "near") + " one";
  return false;
}

// `dragbike replay`: a recording played back headless.
#include "app/driver.h"
#include "app/numbers.h"
#include "app/run_loop.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/settings_store.h"
#include "session/playback_game.h"
#include "session/recording_input.h"
#include "session/session.h"

using headless::DriverSink;
using headless::LoopOutcome;

int RunReplay(const ReplayOptions& o, std::FILE* out, std::FILE* err) {
  engine::Replay replay;
  std::string error;
  if (!engine::LoadReplay(o.path, replay, error)) {
    std::fprintf(err, "dragbike replay: %s: %s\n", engine::Printable(o.path).c_str(),
                 engine::Printable(error).c_str());
    return 2;
  }
  engine::StderrLog log;
  session::PlaybackGame playback(replay, log, RegisterHeadlessScenes);
  // Checked before LoadScene, so a recording of an unknown scene ends like an unreadable one, with
  // 2 and no output on `out`.
  if (!playback.HasScene()) {
    std::fprintf(err, "dragbike replay: %s: this build has no scene named '%s'\n",
                 engine::Printable(o.path).c_str(), engine::Printable(replay.scene).c_str());
    return 2;
  }
  engine::Game& game = playback.game;
  session::RecordingInput& recording = playback.input;

  DriverSink sink(out, o.trace, o.traceAll);
  // The sink goes in before the scene loads, so that events traced during loading reach it too.
  game.SetTrace(&sink);
  playback.LoadScene();
  session::Session steps(game);
  steps.AddInput(recording);
  // The recorded tick count is the stop, which makes the tail of 0 irrelevant. A limit of 0 turns
  // off the game-time limit, and RunLoop then falls back to 300 s of wall-clock time.
  LoopOutcome loop = RunLoop(steps, sink, {replay.ticks, 0, 0}, out, err);
  // A playback that was stopped early prints no result line, only the recording's error, and
  // returns 1.
  if (steps.stopped()) {
    std::fprintf(err, "dragbike replay: %s: %s\n", engine::Printable(o.path).c_str(),
                 engine::Printable(recording.error()).c_str());
    game.Shutdown();
    return 1;
  }
  PrintResult(game, loop.last, loop.sceneName, loop.ticks, replay.seed, nullptr, out);
  game.Shutdown();
  return 0;
}

#include "app/run_loop.h"

#include <chrono>

#include "engine/game.h"
#include "engine/scene.h"
#include "race/GameConTroller.h"

namespace headless {

LoopOutcome RunLoop(session::Session& session, DriverSink& sink, const LoopLimits& limits,
                    std::FILE* out, std::FILE* err) {
  engine::Game& game = session.game();
  LoopOutcome r;
  // Wall time only guards against a run that would never end; it is looked at
  // now and then and never reaches the game.
  const auto started = std::chrono::steady_clock::now();
  const double wallLimit = limits.limit > 0 ? limits.limit : 300;
  int seenLoads = -1;
  double lastDecisionAt = -1;  // unscaled time the latest result was first seen
  bool decidedHere = false;
  const GameConTroller* gct = nullptr;  // of the current scene, found once per load
  for (;;) {
    engine::Scene* scene = game.scene();
    if (!scene) break;
    if (game.sceneLoads() != seenLoads) {
      seenLoads = game.sceneLoads();
      r.sceneName = scene->name();
      sink.NewScene();
      decidedHere = false;
      gct = scene->FindComponent<GameConTroller>();
      // A restarted race is run to its own result.
      if (gct) lastDecisionAt = -1;
      if (sink.printing())
        JsonLine("scene").Num("t", game.time().time()).Str("name", r.sceneName).Print(out);
    }
    const double now = game.time().unscaledTime();
    ResultSnapshot snap = Snapshot(gct, sink);
    if (snap.race && snap.decided) {
      r.last = snap;
      if (!decidedHere) {
        decidedHere = true;
        lastDecisionAt = now;
      }
    }
    if (limits.frames >= 0) {
      if (r.ticks >= limits.frames) break;
    } else if (lastDecisionAt >= 0 && now - lastDecisionAt >= limits.tail - 1e-9 &&
               session.inputsDone()) {
      break;
    }
    if (limits.limit > 0 && now >= limits.limit) {
      std::fprintf(err, "dragbike run: stopped at the %g s limit\n", limits.limit);
      break;
    }
    if ((r.ticks & 1023) == 1023) {
      const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
      if (wall.count() >= wallLimit) {
        std::fprintf(err, "dragbike run: stopped after %g s of wall-clock time\n", wallLimit);
        break;
      }
    }
    if (!session.Step()) break;
    ++r.ticks;
  }
  if (engine::Scene* scene = game.scene()) {
    ResultSnapshot snap = Snapshot(scene->FindComponent<GameConTroller>(), sink);
    if (snap.race && (snap.decided || !r.last.decided)) r.last = snap;
  }
  return r;
}

}  // namespace headless

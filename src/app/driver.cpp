#include "app/driver.h"

#include <memory>
#include <optional>

#include "app/input_script.h"
#include "app/numbers.h"
#include "app/options.h"
#include "app/run_loop.h"
#include "data/Pelnox.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "session/ghost_run.h"
#include "sound/offline.h"

using headless::DriverSink;
using headless::JsonLine;
using headless::LoopOutcome;
using headless::ScriptInput;
using headless::StoreJson;

int RunHeadless(const RunOptions& o, const std::string& script, std::FILE* out, std::FILE* err) {
  std::vector<input_script::Event> events;
  if (!o.inputsPath.empty()) {
    auto parsed = input_script::Parse(script);
    if (!parsed.ok()) {
      std::fprintf(err, "dragbike run: %s: %s\n",
                   o.inputsPath == "-" ? "stdin" : engine::Printable(o.inputsPath).c_str(),
                   engine::Printable(parsed.error).c_str());
      return 2;
    }
    events = std::move(parsed.events);
  }
  // Written through a file beside it and a rename (engine::SaveReplay).
  if (!o.recordPath.empty() &&
      !(options::CanWrite(o.recordPath, true) && options::CanWrite(o.recordPath + ".part", true))) {
    std::fprintf(err, "dragbike run: --record: cannot write '%s'\n",
                 engine::Printable(o.recordPath).c_str());
    return 2;
  }
  // The sound file is opened first too: a path that cannot be written stops
  // the run before the store is touched.
  std::optional<sound::OfflineSound> sound;
  sound::WavWriter wav;
  if (!o.wavPath.empty()) {
    std::string why;
    if (!wav.Open(o.wavPath, sound::OfflineSound::kRate, why)) {
      std::fprintf(err, "dragbike run: --wav: %s\n", why.c_str());
      return 2;
    }
    sound.emplace();
  }

  // The ghost is played back before the race, in a game of its own.
  std::optional<GhostRun> ghost;
  if (!o.ghostPath.empty()) {
    std::string why;
    if (!LoadGhost(o.ghostPath, ghost.emplace(), why)) {
      std::fprintf(err, "dragbike run: --ghost: %s: %s\n", engine::Printable(o.ghostPath).c_str(),
                   engine::Printable(why).c_str());
      return 2;
    }
  }

  engine::StderrLog log;
  {
    // Asked of a game on a memory store: an unknown scene must not touch the store file.
    engine::MemorySettingsStore scratch;
    engine::NoAdverts none;
    engine::Game probe(scratch, log, none, o.seed);
    RegisterHeadlessScenes(probe);
    if (!probe.HasScene(o.scene)) {
      std::fprintf(err, "dragbike run: --scene: no scene named '%s'\n",
                   engine::Printable(o.scene).c_str());
      return 2;
    }
  }
  std::unique_ptr<engine::SettingsStore> store;
  if (o.storePath.empty())
    store = std::make_unique<engine::MemorySettingsStore>();
  else
    store = engine::OpenSqliteSettingsStore(o.storePath, log);
  // A new store file starts as the window's first start does; the in-memory
  // store keeps the headless runs' own first bike.
  if (!o.storePath.empty()) Pelnox::StartNewPlayer(*store);
  engine::NoAdverts adverts;
  engine::Game game(*store, log, adverts, o.seed);
  game.time().setTick(o.tick);
  game.playerOptions() = o.player;
  RegisterHeadlessScenes(game);
  PresetStore(*store, o);

  // The first scene is recorded, from its load until it is left or the run ends.
  engine::Recorder recorder(o.scene);
  std::optional<engine::Replay> recorded;
  recorder.onFinished = [&](const engine::Replay& r) {
    if (!recorded) recorded = r;
  };
  if (!o.recordPath.empty()) game.SetRecorder(&recorder);

  DriverSink sink(out, o.trace, o.traceAll);
  game.SetTrace(&sink);
  input_script::Player inputs(std::move(events));
  inputs.onApply = [&](const input_script::Event& e, bool found, double now) {
    if (!found)
      std::fprintf(err, "dragbike run: line %d: no control named '%s' in scene '%s' at %.3f s\n",
                   e.line, engine::Printable(e.control).c_str(),
                   game.scene() ? engine::Printable(game.scene()->name()).c_str() : "", now);
  };
  std::optional<Bot> bot;
  if (o.botSkill >= 0) bot.emplace(o.botSkill, o.seed);

  game.LoadScene(o.scene);
  std::string misfit;
  if (ghost && game.scene() && !GhostFitsRace(*game.scene(), *ghost, misfit))
    std::fprintf(err, "dragbike run: --ghost: not ridden (%s)\n", misfit.c_str());
  else if (ghost && game.scene() && !RideGhost(*game.scene(), std::move(ghost->track)))
    std::fprintf(err,
                 "dragbike run: --ghost: not ridden (scene '%s' is no race, or the ghost is off)\n",
                 engine::Printable(o.scene).c_str());
  session::Session steps(game);
  ScriptInput scripted(inputs);
  steps.AddInput(scripted);
  if (bot) steps.AddInput(*bot);
  session::ObserverFunction heard([&](engine::Game& g) {
    const int frames = sound->AfterTick(g);
    wav.Write(sound->chunk(), frames);
  });
  if (sound) steps.AddObserver(heard);
  LoopOutcome loop = RunLoop(steps, sink, {o.frames, o.tail, o.limit}, out, err);

  recorder.Finish(game);
  game.SetRecorder(nullptr);
  // The end of a run is the application closing: a screen open at the end
  // puts the player's choice back, as a quitting window does.
  game.Quit();
  if (o.dumpStore) JsonLine("store").Raw("values", StoreJson(game.store())).Print(out);
  PrintResult(game, loop.last, loop.sceneName, loop.ticks, o.seed, bot ? &*bot : nullptr, out);
  game.Shutdown();
  if (sound) {
    std::string error;
    if (!wav.Close(error)) {
      std::fprintf(err, "dragbike run: --wav: %s: %s\n", o.wavPath.c_str(), error.c_str());
      return 1;
    }
  }
  if (recorded) {
    std::string error;
    if (!engine::SaveReplay(o.recordPath, *recorded, error)) {
      std::fprintf(err, "dragbike run: --record: %s\n", engine::Printable(error).c_str());
      return 1;
    }
  }
  return 0;
}

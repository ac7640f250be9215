// The headless race driver behind `dragbike run`: presets the store the way
// the menu would leave it, loads a scene, feeds it a script or the bot, and
// prints JSON lines (trace events, then the result).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/player_options.h"
#include "engine/random.h"
#include "engine/time.h"

namespace engine {
class Button;
class Game;
class GameObject;
class Scene;
class SettingsStore;
}  // namespace engine
class PlayerController;
class DenTinhHieu;

struct RunOptions {
  std::string storePath;  // empty: a fresh in-memory store
  std::uint64_t seed = 1;
  double tick = engine::Time::kDefaultTick;
  int playerClass = -1, playerBike = -1;  // -1: not given
  int opponentClass = -1, opponentBike = -1;
  int mode = -1;              // "SingleMode"
  int distance = -1;          // "DuongChay"
  int difficulty = -1;        // "RaceLevel"
  std::vector<float> tuning;  // empty, one value, or per gear
  std::string inputsPath;     // "-" is stdin
  double botSkill = -1;       // < 0: no bot
  std::string scene = "2k";
  long long frames = -1;  // tick cap; < 0: until the result + tail
  double tail = 1.5;      // game seconds run on after the result
  double limit = 300;     // game seconds without a result before giving up
  bool trace = false;
  bool traceAll = false;  // also the many mixer writes
  bool dumpStore = false;
  std::string recordPath;  // empty: no recording
  std::string ghostPath;   // a recording whose rider rides along as the ghost; empty: none
  std::string wavPath;     // the run's sound, 48 kHz float stereo; empty: none
  engine::PlayerOptions player;  // units, handedness, ghost, as the settings screen sets them
  bool help = false;
};

// Parses the options after the command name. False with a message naming the
// bad option or value.
bool ParseRunOptions(int argc, char** argv, RunOptions& out, std::string& error);
void PrintRunUsage(std::FILE* out);

// Writes the race options into the store the way the menus would (bikes
// through the catalogue, mode, distance, difficulty, gear tools).
void PresetStore(engine::SettingsStore& store, const RunOptions& options);
// Every scene the headless commands can load.
void RegisterHeadlessScenes(engine::Game& game);

// Runs one headless session; returns the process exit status (2 for bad
// input found before anything ran).
int RunHeadless(const RunOptions& options, const std::string& script, std::FILE* out,
                std::FILE* err);

struct ReplayOptions {
  std::string path;
  bool trace = false;
  bool traceAll = false;
};

// Plays a recording back headless and prints what run printed: the trace
// when asked, then the result. 2 for a file that cannot be used, 1 when the
// recording does not fit this build's scene.
int RunReplay(const ReplayOptions& options, std::FILE* out, std::FILE* err);

// A scripted rider for the player's bike. Holds the clutch at once, works
// the throttle towards a rev level, lets go of the clutch a reaction time
// after the go lamp and releases the shift control at a target shift
// progress. Better skill: lower launch revs, quicker reaction, tighter and
// later shifts. Its own generator, seeded from the run's seed, keeps the
// game's draws the same as in a scripted run.
class Bot {
 public:
  Bot(double skill, std::uint64_t seed);
  // Call right before each tick; queues control events on the current scene.
  void Before(engine::Game& game);

  double skill() const { return skill_; }
  double reaction() const { return reaction_; }
  double launchRevs() const { return launchRevs_; }

 private:
  enum class Phase { Wait, Holding, Launched };
  void Resolve(engine::Scene& scene);
  float NextShiftTarget();

  double skill_;
  engine::Random rng_;
  double reaction_;    // s after the go lamp
  double launchRevs_;  // rev level aimed for at the launch
  float shiftTarget_;  // shift progress to release at, this gear
  Phase phase_ = Phase::Wait;
  int sceneLoad_ = -1;  // scene load the plan belongs to (a reload may reuse the address)
  long long sceneStartTick_ = 0;
  double lamp3At_ = -1;  // game time the "3" lamp was first seen
  double goAt_ = -1;     // game time the go lamp was first seen
  bool throttleDown_ = false;
  bool easing_ = false;  // past the point where the revs are let fall
  int shiftedFrom_ = 0;  // gear a shift was sent from
  engine::GameObject* pendingRelease_ = nullptr;
  // This scene's player bike, lights and controls.
  PlayerController* pc_ = nullptr;
  DenTinhHieu* lights_ = nullptr;
  engine::GameObject* clutch_ = nullptr;
  engine::GameObject* throttle_ = nullptr;
  engine::GameObject* shift_ = nullptr;
  engine::Button* shiftButton_ = nullptr;
};

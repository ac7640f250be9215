// The best-play rider: for a bike, its gear tuning, a distance and a countdown
// length it finds the fastest legal run (no false start) a player can ride, on
// the game's tick grid (1/120 s, the finest a screen can deliver a touch on):
// when the throttle goes down in the countdown and for how long, the tick the
// clutch is let go relative to the go lamp, and the tick of every shift.
//
// The player's run does not depend on the opponent or on the seed beyond the
// countdown it draws, so one search serves every matchup and seed with that
// countdown. The search runs on a copy of the bike's launch, speed-step and
// shift rules (the race's own SpeedStep, app/best_play_model.h), tries every
// launch the throttle can set up and every shift that can still lead to a
// quicker run, then plays its best candidates in the real race scene and keeps
// the one the game itself finishes fastest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/input_script.h"

// What "fastest" means: the race time the result shows (from the go lamp, the
// reaction included), or the time slip's elapsed time from the start line to
// the distance's line, which boards rank by.
enum class BestGoal { RaceTime, Et };

struct BestPlayQuery {
  int playerClass = 0, playerBike = 0, distance = 0;  // distance 0 near, 1 far
  std::vector<float> tuning;  // gear tools as dragbike run --tuning takes them; empty: 0.5 each
  int countdown = 0;          // countdown steps (8..13)
  BestGoal goal = BestGoal::RaceTime;
};

struct BestPlan {
  int playerClass = 0, playerBike = 0, distance = 0;
  std::vector<float> tuning;
  BestGoal goal = BestGoal::RaceTime;
  int countdown = 0;        // countdown steps the plan is timed for
  long long goTick = 0;     // scene tick of the go lamp (the first tick is 1)
  std::uint64_t soloSeed = 0;  // a solo-run seed with this countdown, the plan was settled on
  long long throttleOn = -1, throttleOff = -1;  // scene ticks; -1: never / held to the launch
  long long release = 0;    // clutch let go
  std::vector<long long> shifts;  // shift control let go (pressed the tick after the last)
  std::vector<std::string> judged;  // "PERFECT", "early", "late" or "" per shift (the game's)
  float time = 0;           // race time the game gave the plan
  double et = 0;            // the time slip's elapsed time of the distance, as the game measured it
  float trap = 0;           // speed at the finish line
  bool found = false;       // false: no legal run found (never expected)
  int candidatesPlayed = 0;  // runs played in the real scene to settle it
  int modelMisses = 0;       // of those, runs where the copy of the rules and the game disagreed
  long long launches = 0;    // distinct launches the search tried
  long long explored = 0;    // shift choices it followed

  // The inputs as `dragbike run --inputs` reads them (each event at the middle
  // of its tick), and as events for the driver's script player.
  std::string Script() const;
  std::vector<input_script::Event> Events() const;
};

// The countdown draws from 8 to 13 steps.
constexpr int kFewestCountdownSteps = 8, kMostCountdownSteps = 13;

// The clutch goes down in the scene's second tick, as the bot's does.
constexpr long long kClutchTick = 2;

BestPlan FindBestPlay(const BestPlayQuery& query);
// The race-time plan on the neutral tuning, as `dragbike sim --rider best` rides.
BestPlan FindBestPlay(int playerClass, int playerBike, int distance, int countdown);

// The elapsed time (seconds, as the time slip measures it) of the quickest
// legal solo run of this bike and tuning over the distance when the countdown
// has `countdown` steps; nothing for a bike, distance or countdown the game
// has not got. No honest run of that board is quicker (see docs).
std::optional<double> BestPossibleEt(int playerClass, int playerBike, int distance,
                                     const std::vector<float>& tuning, int countdown);

// The options of `dragbike run`, as parsed from its command line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/player_options.h"
#include "engine/time.h"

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
  std::string recordPath;        // empty: no recording
  std::string ghostPath;         // a recording whose rider rides along as the ghost; empty: none
  std::string wavPath;           // the run's sound, 48 kHz float stereo; empty: none
  engine::PlayerOptions player;  // units, handedness, ghost, as the settings screen sets them
  bool help = false;
};

// Parses the options after the command name. False with a message naming the
// bad option or value.
bool ParseRunOptions(int argc, char** argv, RunOptions& out, std::string& error);
void PrintRunUsage(std::FILE* out);

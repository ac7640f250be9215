// The headless race driver behind `dragbike run` and `dragbike replay`:
// presets the store the way the menu would leave it, loads a scene, feeds it
// a script, a recording or the bot, and prints JSON lines (trace events, then
// the result).
#pragma once

#include <cstdio>
#include <string>

#include "app/bot.h"
#include "app/presets.h"
#include "app/run_options.h"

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

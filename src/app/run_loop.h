// The headless frame loop shared by run and replay.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "app/result_json.h"

namespace engine {
class Game;
}

namespace headless {

struct LoopLimits {
  long long frames = -1;  // < 0: until the result + tail
  double tail = 1.5;
  double limit = 300;  // game seconds, and seconds of wall-clock time; <= 0: no game-time limit
};

struct LoopOutcome {
  ResultSnapshot last;
  std::string sceneName;
  long long ticks = 0;
};

// `before` queues the tick's input (false stops the loop); `after` sees each
// tick done. The loop watches for results and stops by `limits`.
LoopOutcome RunLoop(engine::Game& game, DriverSink& sink, const LoopLimits& limits,
                    const std::function<bool()>& inputsDone,
                    const std::function<bool(engine::Game&)>& before, std::FILE* out,
                    std::FILE* err, const std::function<void(engine::Game&)>& after = {});

}  // namespace headless

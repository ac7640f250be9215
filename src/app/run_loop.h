// The headless frame loop shared by run and replay.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "app/input_script.h"
#include "app/result_json.h"
#include "session/session.h"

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

// Steps `session` (its sources feed the ticks, its observers watch them)
// while watching for results, and stops by `limits`, when a source stops it
// or the scene is gone.
LoopOutcome RunLoop(session::Session& session, DriverSink& sink, const LoopLimits& limits,
                    std::FILE* out, std::FILE* err);

// An input script as a session's source.
class ScriptInput final : public session::InputSource {
 public:
  explicit ScriptInput(input_script::Player& player) : player_(&player) {}
  bool Before(engine::Game& game) override {
    player_->Before(game);
    return true;
  }
  bool Done() const override { return player_->Done(); }

 private:
  input_script::Player* player_;
};

}  // namespace headless

// A recording as an input source: its events, tick by tick, until the
// scene no longer matches it (then the session stops, and error() says why).
#pragma once

#include <string>

#include "engine/replay.h"
#include "session/session.h"

namespace session {

class RecordingInput final : public InputSource {
 public:
  // `replay` (and `adverts`, the game's, when the recording may hold adverts)
  // outlive the source.
  explicit RecordingInput(const engine::Replay& replay, engine::PlaybackAdverts* adverts = nullptr)
      : player_(replay, adverts) {}
  bool Before(engine::Game& game) override { return player_.Before(game, error_); }
  bool Done() const override { return player_.Done(); }
  const std::string& error() const { return error_; }

 private:
  engine::ReplayPlayer player_;
  std::string error_;
};

}  // namespace session

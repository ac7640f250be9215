// One-line diagnostic log: stderr in the game, captured in tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  virtual ~Log() = default;
  virtual void Line(std::string_view text) = 0;
};

class StderrLog : public Log {
 public:
  void Line(std::string_view text) override;
};

// Says nothing: what a game played out of sight (a ghost's playback, a
// simulated race, a check of a backup) would say is nobody's business.
class NullLog : public Log {
 public:
  void Line(std::string_view) override {}
};

// Keeps every line; tests read `lines`.
class CaptureLog : public Log {
 public:
  void Line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

}  // namespace engine

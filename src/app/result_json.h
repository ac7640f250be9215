// What the headless commands print: JSON lines of trace events, the store,
// and the result of a run with its time slip.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/trace.h"
#include "race/TimeSlip.h"

namespace engine {
class Game;
class GameObject;
class SettingsStore;
}  // namespace engine
class Bot;
class GameConTroller;

namespace headless {

// Shortest text that reads back to the same float when the value is one (most
// race figures are), else ten significant digits; non-finite is null.
void AppendNumber(std::string& s, double v);

// One JSON object on one line: {"event":NAME, then the fields in order}.
class JsonLine {
 public:
  explicit JsonLine(std::string_view event);
  JsonLine& Key(std::string_view k);
  JsonLine& Num(std::string_view k, double v);
  JsonLine& Int(std::string_view k, long long v);
  JsonLine& UInt(std::string_view k, unsigned long long v);
  JsonLine& Bool(std::string_view k, bool v);
  JsonLine& Str(std::string_view k, std::string_view v);
  JsonLine& Null(std::string_view k);
  JsonLine& OptStr(std::string_view k, const std::optional<std::string>& v);
  JsonLine& OptNum(std::string_view k, const std::optional<double>& v);
  JsonLine& Raw(std::string_view k, std::string_view json);
  void Print(std::FILE* out);

 private:
  std::string s_;
};

// Prints trace events as JSON lines (when asked) and remembers the few the
// result needs: when each bike touched the finish line.
class DriverSink : public engine::TraceSink {
 public:
  DriverSink(std::FILE* out, bool print, bool printMixer)
      : out_(out), print_(print), printMixer_(printMixer) {}

  void Emit(std::string_view event, std::initializer_list<engine::TraceField> fields,
            std::string_view category) override;

  void NewScene() {
    playerFinishAt.reset();
    aiFinishAt.reset();
  }
  bool printing() const { return print_; }

  std::optional<double> playerFinishAt, aiFinishAt;

 private:
  void Remember(std::initializer_list<engine::TraceField> fields);

  std::FILE* out_;
  bool print_;
  bool printMixer_;
};

struct ResultSnapshot {
  bool race = false;  // the scene had a race controller
  std::optional<std::string> banner;
  std::optional<std::string> speedText, timeText;
  std::optional<double> playerTime, aiTime;
  bool falseStart = false;
  bool decided = false;
  float playerSpeed = 0, aiSpeed = 0, playerBonus = 0;
  int playerGear = 0, aiGear = 0;
  double goAt = -1;
  struct Slip {
    SlipCard player, opponent;
  };
  std::optional<Slip> slip;  // null when the scene has no time slip
};

// `gct`: the scene's race controller, null when it has none.
ResultSnapshot Snapshot(const GameConTroller* gct, const DriverSink& sink);

// Every stored value as one JSON object.
std::string StoreJson(const engine::SettingsStore& store);

// The "result" line: `last` as seen at the end of a run of `ticks` ticks that
// ended in scene `sceneName`; `bot`, when a bot rode, adds its draws.
void PrintResult(engine::Game& game, const ResultSnapshot& last, const std::string& sceneName,
                 long long ticks, std::uint64_t seed, const Bot* bot, std::FILE* out);

}  // namespace headless

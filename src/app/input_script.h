// Scripted control input for the headless commands: one event a line,
// "<game-seconds> <verb> <control> [value]", verbs press / release / tap / set,
// '#' starts a comment. Times are on the game's unscaled clock (ticks run so
// far), so a script can still resume a paused game or tap "restart" during the
// slow motion after a finish.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Game;
}

namespace input_script {

enum class Verb { Press, Release, Tap, Set };

struct Event {
  double time = 0;  // game seconds (unscaled)
  Verb verb = Verb::Press;
  std::string control;  // scene-object name
  float value = 0;      // for Set
  int line = 0;         // 1-based line of the script
};

struct ParseResult {
  std::vector<Event> events;  // sorted by time, script order kept for equal times
  int errorLine = 0;          // 0 when the script is good
  std::string error;          // "line 3: unknown verb 'prss'"
  bool ok() const { return errorLine == 0; }
};

// Parses a whole script. On the first bad line the result carries no events.
ParseResult Parse(std::string_view text);

// Scripts are written by hand or by tests: a few kilobytes, far below this.
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;

// The whole text of a script file (a plain file), or of standard input for
// "-", of at most kMaxScriptBytes. False with `error` ("cannot read 'PATH': why").
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

const char* VerbName(Verb v);

// Feeds parsed events to a game. Call Before(game) right before each
// game.Tick(): it queues every event that falls due in that tick (the first
// tick whose end time is at or after the event's time). A tap's release is
// queued for the tick after its press.
class Player {
 public:
  explicit Player(std::vector<Event> events);

  // Called for each event as it is queued (found = the control exists in the
  // current scene). Events whose control is missing are skipped.
  std::function<void(const Event&, bool found, double now)> onApply;

  // Returns how many events were queued.
  std::size_t Before(engine::Game& game);
  bool Done() const { return next_ >= events_.size() && pendingRelease_.empty(); }
  std::size_t remaining() const { return events_.size() - next_; }

 private:
  std::vector<Event> events_;
  std::size_t next_ = 0;
  std::vector<std::string> pendingRelease_;  // taps pressed in the previous tick
};

}  // namespace input_script

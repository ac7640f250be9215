/*
 * Turns script text into events in time order and plays them into the controls of the running
 * scene. Parse gives up at the first bad line and returns only its error; otherwise its events go
 * to a Player, whose Before is meant to run once ahead of each tick. Between calls the Player
 * keeps its place in the list and the taps it still has to release.
 */
#include "app/input_script.h"

#include <unistd.h>

#include <algorithm>

#include "app/numbers.h"
#include "engine/file_read.h"
#include "engine/game.h"
#include "engine/scene.h"

namespace input_script {

namespace {

// Ten ticks of 0.1 s add up to 0.9999999999999999 in doubles, so without this slack an event at
// 1.0 would come a tick late.
constexpr double kDueEpsilon = 1e-9;  // tick sums are not exact

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The tokens are views into the line, so the script text has to outlive them; Parse copies the
// control name into its event for that reason.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    // Blanks at the end of a line leave start equal to i, which must not become an empty token.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A script runs at most a day of game time, and sliders take 0 .. 1.
constexpr double kLastTime = 86400;

bool ParseVerb(std::string_view s, Verb& v) {
  if (s == "press")
    v = Verb::Press;
  else if (s == "release")
    v = Verb::Release;
  else if (s == "tap")
    v = Verb::Tap;
  else if (s == "set")
    v = Verb::Set;
  else
    return false;
  return true;
}

// Appending instead of chaining operator+ keeps GCC 12's -O3 -Wrestrict false positive away.
// A token is quoted short: a message stays one readable line.
std::string Quoted(std::string_view before, std::string_view token, std::string_view after) {
  constexpr std::size_t kShown = 60;
  std::string m(before);
  m += '\'';
  m += token.substr(0, kShown);
  if (token.size() > kShown) m += "...";
  m += '\'';
  m += after;
  return m;
}

ParseResult Fail(int line, const std::string& why) {
  ParseResult r;
  r.errorLine = line;
  r.error = "line " + std::to_string(line) + ": " + why;
  return r;
}

}  // namespace

const char* VerbName(Verb v) {
  switch (v) {
    case Verb::Press:
      return "press";
    case Verb::Release:
      return "release";
    case Verb::Tap:
      return "tap";
    case Verb::Set:
      return "set";
  }
  return "?";
}

ParseResult Parse(std::string_view text) {
  ParseResult result;
  int lineNo = 0;
  size_t pos = 0;
  // A last line without a newline is still read: it moves pos to size + 1, which ends the loop.
  // Text ending in a newline gives one more, empty line, which is skipped.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    // Cut before splitting, so a '#' starts a comment even inside a word and no control name can
    // contain one.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto tok = Tokens(line);
    if (tok.empty()) continue;

    Event e;
    e.line = lineNo;
    if (!engine::ParseReal(tok[0], 0, kLastTime, e.time))
      return Fail(lineNo, Quoted("", tok[0], " is not a time in seconds (0 .. 86400)"));
    if (tok.size() < 2) return Fail(lineNo, "missing verb (press, release, tap or set)");
    if (!ParseVerb(tok[1], e.verb))
      return Fail(lineNo,
                  Quoted("unknown verb ", tok[1], " (expected press, release, tap or set)"));
    if (tok.size() < 3) return Fail(lineNo, "missing control name");
    e.control = std::string(tok[2]);
    if (e.verb == Verb::Set) {
      double v = 0;
      if (tok.size() < 4) return Fail(lineNo, "'set' needs a value");
      if (!engine::ParseReal(tok[3], 0, 1, v))
        return Fail(lineNo, Quoted("", tok[3], " is not a slider value (0 .. 1)"));
      e.value = static_cast<float>(v);
      if (tok.size() > 4) return Fail(lineNo, Quoted("unexpected ", tok[4], ""));
    } else if (tok.size() > 3) {
      return Fail(lineNo, Quoted("unexpected ", tok[3], " after the control name"));
    }
    result.events.push_back(std::move(e));
  }
  // Before stops at the first event not yet due, so it needs ascending times. The stable sort
  // keeps events of equal time in script order.
  std::stable_sort(result.events.begin(), result.events.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  return result;
}

Player::Player(std::vector<Event> events) : events_(std::move(events)) {}

// Returns how many control actions were passed to the game; events whose control is not found are
// used up but not counted.
std::size_t Player::Before(engine::Game& game) {
  std::size_t queued = 0;
  engine::Scene* scene = game.scene();
  const double now = game.time().unscaledTime();
  // Releases of last tick's taps go first, so a tap never spans two presses.
  for (const std::string& name : pendingRelease_) {
    // Taps are kept by name and looked up again, as the scene may have changed since the press; a
    // release whose control is gone is dropped.
    if (engine::GameObject* o = scene ? scene->Find(name) : nullptr) {
      game.ReleaseControl(*o);
      ++queued;
    }
  }
  pendingRelease_.clear();

  const double tickEnd = now + game.time().tick();
  // Takes what falls due by the end of the coming tick: at 1.00 s with a 0.02 s tick, events up to
  // 1.02, along with older ones still waiting.
  while (next_ < events_.size() && events_[next_].time <= tickEnd + kDueEpsilon) {
    const Event& e = events_[next_++];
    engine::GameObject* o = scene ? scene->Find(e.control) : nullptr;
    if (onApply) onApply(e, o != nullptr, tickEnd);
    if (!o) continue;
    switch (e.verb) {
      case Verb::Press:
        game.PressControl(*o);
        break;
      case Verb::Release:
        game.ReleaseControl(*o);
        break;
      case Verb::Tap:
        game.PressControl(*o);
        // Released by the next call, so the control stays down for the tick in between.
        pendingRelease_.push_back(e.control);
        break;
      case Verb::Set:
        game.SetSlider(*o, e.value);
        break;
    }
    ++queued;
  }
  return queued;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  const engine::ReadBound bound{kMaxScriptBytes, "an input script"};
  engine::ReadFailure failure;
  const bool ok = path == "-" ? engine::ReadBoundedFd(STDIN_FILENO, "-", bound, text, failure)
                              : engine::ReadPlainFile(path, bound, text, failure);
  if (!ok) error = failure.message;
  return ok;
}

}  // namespace input_script

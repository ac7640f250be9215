/*
 * Runs a race without a window and reports it as JSON lines. Command-line options are parsed into
 * RunOptions, written into a settings store as bike, mode and tuning, and the chosen scene is then
 * loaded and ticked by RunLoop, which recorded replays share. Before each tick the loop's callback
 * feeds in scripted input and the bot, or the replay's recorded input. A trace sink notes when the
 * bikes reach the finish, and snapshots of the race controller combine with those times into the
 * final result line. The store has to be filled and the recorder and trace attached before the
 * scene loads, and the result has to be printed before the game shuts down.
 */
#include "app/driver.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/input_script.h"
#include "app/numbers.h"
#include "app/options.h"
#include "app/player_flags.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/text_safety.h"
#include "engine/trace.h"
#include "engine/ui.h"
#include "race/AIcontroller.h"
#include "race/DenTinhHieu.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "race/TimeSlip.h"
#include "scenes/GhostRun.h"
#include "scenes/scenes.h"
#include "sound/offline.h"

namespace {

// ---------------------------------------------------------------- JSON ----

// Always valid JSON: names from a script or a store file may hold anything.
void AppendEscaped(std::string& s, std::string_view v) { engine::AppendJsonString(s, v); }

// Shortest text that reads back to the same float when the value is one (most
// race figures are), else ten significant digits; non-finite is null.
void AppendNumber(std::string& s, double v) {
  // JSON has no spelling for NaN or infinity, so printing them as numbers would break the line.
  if (!std::isfinite(v)) {
    s += "null";
    return;
  }
  char buf[40];
  const float f = static_cast<float>(v);
  // A value that began as a float survives the round trip: 0.1f widened to double prints as 0.1,
  // not 0.1000000015. The double 0.1 differs from its float, so it takes the other branch and also
  // prints as 0.1.
  if (static_cast<double>(f) == v) {
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    // to_chars writes no terminating zero, so the length has to come from r.ptr.
    s.append(buf, r.ptr);
  } else {
    int n = std::snprintf(buf, sizeof buf, "%.10g", v);
    s.append(buf, static_cast<size_t>(n));
  }
}

// Builds one JSON object as text, with members in call order. Print closes the object, so it comes
// last and is called once per line.
class JsonLine {
 public:
  explicit JsonLine(std::string_view event) {
    s_ = "{\"event\":";
    AppendEscaped(s_, event);
  }
  // The leading comma needs no first-member test because the constructor has already written
  // "event". A value must be appended right after this, or the line is not valid JSON.
  JsonLine& Key(std::string_view k) {
    s_ += ',';
    AppendEscaped(s_, k);
    s_ += ':';
    return *this;
  }
  JsonLine& Num(std::string_view k, double v) {
    Key(k);
    AppendNumber(s_, v);
    return *this;
  }
  JsonLine& Int(std::string_view k, long long v) {
    Key(k);
    s_ += std::to_string(v);
    return *this;
  }
  // Separate from Int because a seed may use all 64 bits: 18446744073709551615 would come out as
  // -1 through a signed type.
  JsonLine& UInt(std::string_view k, unsigned long long v) {
    Key(k);
    s_ += std::to_string(v);
    return *this;
  }
  JsonLine& Bool(std::string_view k, bool v) {
    Key(k);
    s_ += v ? "true" : "false";
    return *this;
  }
  JsonLine& Str(std::string_view k, std::string_view v) {
    Key(k);
    AppendEscaped(s_, v);
    return *this;
  }
  JsonLine& Null(std::string_view k) {
    Key(k);
    s_ += "null";
    return *this;
  }
  // A missing value still writes its key, with null, so a reader finds the same keys on every
  // result line.
  JsonLine& OptStr(std::string_view k, const std::optional<std::string>& v) {
    return v ? Str(k, *v) : Null(k);
  }
  JsonLine& OptNum(std::string_view k, const std::optional<double>& v) {
    return v ? Num(k, *v) : Null(k);
  }
  // The text is pasted in unescaped, so it must already be one complete JSON value, such as what
  // StoreJson or SlipCardJson returns.
  JsonLine& Raw(std::string_view k, std::string_view json) {
    Key(k);
    s_ += json;
    return *this;
  }
  void Print(std::FILE* out) {
    s_ += "}\n";
    std::fputs(s_.c_str(), out);
  }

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
            std::string_view category) override {
    // This comes before the print filter, so finish times are known to the result even when
    // tracing is off.
    if (event == "contact") Remember(fields);
    // The "mixer" and "pos" categories need both switches. The rest need only print_.
    if (!print_ || ((category == "mixer" || category == "pos") && !printMixer_)) return;
    JsonLine line(event);
    for (const auto& f : fields) {
      switch (f.kind) {
        case engine::TraceField::Kind::Num:
          line.Num(f.key, f.num);
          break;
        case engine::TraceField::Kind::Int:
          line.Int(f.key, f.i);
          break;
        case engine::TraceField::Kind::Bool:
          line.Bool(f.key, f.b);
          break;
        case engine::TraceField::Kind::Str:
          line.Str(f.key, f.s);
          break;
        case engine::TraceField::Kind::Null:
          line.Null(f.key);
          break;
      }
    }
    line.Print(out_);
  }

  // RunLoop calls this at each scene load, so a restarted race does not inherit the finish times
  // of the one before.
  void NewScene() {
    playerFinishAt.reset();
    aiFinishAt.reset();
  }
  bool printing() const { return print_; }

  std::optional<double> playerFinishAt, aiFinishAt;

 private:
  // The fields are gathered first and judged afterwards, so their order in the event does not
  // matter.
  void Remember(std::initializer_list<engine::TraceField> fields) {
    double t = 0;
    std::string_view bike, lineName;
    for (const auto& f : fields) {
      if (std::string_view(f.key) == "t") t = f.num;
      if (std::string_view(f.key) == "bike") bike = f.s;
      if (std::string_view(f.key) == "line") lineName = f.s;
    }
    if (lineName != "Vach_Dich") return;
    // The first touch is kept. A later contact with the same line must not move the finish time.
    if (bike == "player" && !playerFinishAt) playerFinishAt = t;
    if (bike == "ai" && !aiFinishAt) aiFinishAt = t;
  }

  std::FILE* out_;
  bool print_;
  bool printMixer_;
};

// --------------------------------------------------------- result state ----

struct ResultSnapshot {
  bool race = false;  // the scene had a race controller
  std::optional<std::string> banner;
  std::optional<std::string> speedText, timeText;
  // These stay empty until BatDauDem is set and the sink has seen that bike touch the finish line.
  std::optional<double> playerTime, aiTime;
  bool falseStart = false;
  bool decided = false;
  float playerSpeed = 0, aiSpeed = 0, playerBonus = 0;
  int playerGear = 0, aiGear = 0;
  // -1 means that BatDauDem was not set when the snapshot was taken.
  double goAt = -1;
  struct Slip {
    SlipCard player, opponent;
  };
  std::optional<Slip> slip;  // null when the scene has no time slip
};

// `gct`: the scene's race controller, null when it has none.
ResultSnapshot Snapshot(const GameConTroller* gct, const DriverSink& sink) {
  ResultSnapshot r;
  // RunLoop passes null for a scene such as the menu. The untouched defaults, with race false,
  // tell it to ignore this snapshot.
  if (!gct) return r;
  r.race = true;
  r.decided = GameConTroller::DaCoKetQua;
  r.falseStart = gct->DeBaLoi;
  const bool menuShown = gct->MenuUI && gct->MenuUI->activeInHierarchy();
  // A panel's own flag is not enough. MenuUI must be active in the hierarchy too, so a panel left
  // switched on while the menu is hidden gives no banner.
  auto shown = [&](engine::GameObject* o) { return menuShown && o && o->activeSelf(); };
  if (shown(gct->WIN_UI))
    r.banner = "WIN_UI";
  else if (shown(gct->AIWIN_UI))
    r.banner = "AIWIN_UI";
  else if (shown(gct->FAILED_UI))
    r.banner = "FAILED_UI";
  // The texts are taken only once there is a result, so an undecided run reports null rather than
  // whatever the labels hold.
  if (r.decided) {
    if (gct->speedText) r.speedText = gct->speedText->text;
    if (gct->timeText) r.timeText = gct->timeText->text;
  }
  if (GameConTroller::BatDauDem) {
    // The sink holds clock readings, not race times, so this start is subtracted from them: a
    // finish at 17.25 with a start at 5 gives 12.25. The cast to float also lets AppendNumber use
    // its short form.
    r.goAt = gct->ThoiGianBatDauDem;
    // The same sum the controller makes for the winner's time.
    if (sink.playerFinishAt)
      r.playerTime = static_cast<float>(*sink.playerFinishAt - gct->ThoiGianBatDauDem);
    if (sink.aiFinishAt) r.aiTime = static_cast<float>(*sink.aiFinishAt - gct->ThoiGianBatDauDem);
  }
  // Either controller may be null, in which case its speeds and gear stay at 0.
  if (auto* pc = gct->Player1_ctl) {
    r.playerSpeed = pc->TocDoHienTai;
    r.playerBonus = pc->TocDoAo;
    r.playerGear = pc->CapSoHienTai;
  }
  if (auto* ai = gct->AI_ctl) {
    r.aiSpeed = ai->TocDoHienTai;
    r.aiGear = ai->CapSoHienTai;
  }
  if (const TimeSlip* slip = gct->timeSlip) r.slip = {slip->player(), slip->opponent()};
  return r;
}

// -------------------------------------------------------------- presets ----

void LoadBike(engine::SettingsStore& store, std::uint8_t object, int he, int xe) {
  Pelnox::SetDragBikeOfClass(store, he, object, xe);
}

// Looks for the key itself rather than its value, so a stored 0 still counts as written.
bool Written(const engine::SettingsStore& store, std::string_view key) {
  for (const auto& e : store.Entries())
    if (e.key == key) return true;
  return false;
}

// Applies the options on top of what the store holds. A negative number means the option was not
// given, so the stored value stays unless the store lacks a bike or tuning altogether.
void Preset(engine::SettingsStore& store, const RunOptions& o) {
  int pc = o.playerClass, pb = o.playerBike, ac = o.opponentClass, ab = o.opponentBike;
  // A fresh store has no bikes at all; give it the garage's first bike.
  if (pc < 0 && !Written(store, Keys::SoCapSo)) pc = 0, pb = 0;
  // Both checks run before the first write below, so they see the store as it was opened and not
  // as the player's bike leaves it.
  if (ac < 0 && !Written(store, Keys::SoCapSoAI)) ac = 0, ab = 0;
  if (pc >= 0) {
    store.SetInt(Keys::HePlayer, pc);
    // The chosen bike is kept under a key of its own per class, so the class has to be stored as
    // well to say which key counts.
    store.SetInt(Keys::XeDangChonOf(pc), pb);
    // The second argument selects the side: 1 for the player here, 0 for the opponent below.
    LoadBike(store, 1, pc, pb);
  }
  if (ac >= 0) {
    store.SetInt(Keys::HeAI, ac);
    store.SetInt(Keys::XeDangChonAIOf(ac), ab);
    LoadBike(store, 0, ac, ab);
  }
  if (o.mode >= 0) store.SetInt(Keys::SingleMode, o.mode);
  if (o.distance >= 0) store.SetInt(Keys::DuongChay, o.distance);
  if (o.difficulty >= 0) store.SetInt(Keys::RaceLevel, o.difficulty);
  std::vector<float> tools = o.tuning;
  // With no --tuning, a store that already has DragTool1 keeps its settings. Otherwise one middle
  // value is used, which the next line spreads over all six gears.
  if (tools.empty() && !Written(store, Keys::DragTool1)) tools = {0.5f};
  if (tools.size() == 1) tools.assign(6, tools[0]);
  for (size_t g = 0; g < tools.size() && g < 6; ++g)
    store.SetFloat(Keys::DragToolOf(static_cast<int>(g) + 1), tools[g]);
  // Gears left out of a partial list get 0.5: "0.2,0.9" sets gears 1 and 2, and this loop fills 3
  // to 6. An empty list writes nothing, so stored tuning survives.
  for (size_t g = tools.size(); !tools.empty() && g < 6; ++g)
    store.SetFloat(Keys::DragToolOf(static_cast<int>(g) + 1), 0.5f);
}

// Writes the store as one JSON object in the order Entries gives, for use with JsonLine::Raw.
std::string StoreJson(const engine::SettingsStore& store) {
  std::string s = "{";
  bool first = true;
  for (const auto& e : store.Entries()) {
    if (!first) s += ',';
    first = false;
    AppendEscaped(s, e.key);
    s += ':';
    if (e.kind == engine::StoredValue::Kind::Int)
      s += std::to_string(e.i);
    else
      AppendNumber(s, e.f);
  }
  return s + "}";
}

// Stands in for the menu scene until the menus are built, so that "back"
// still leaves the race.
void BuildPlaceholderMenu(engine::Scene& scene) { scene.CreateObject("MenuPlaceholder"); }

// -------------------------------------------------------------- options ----

using options::ParseDouble;
using options::ParseInt;

// Indexed by bike class, so the order and the count must match the 0..3 check in ParseBike.
const char* const kClassNames[] = {"Open", "Ogirinal", "TwoStroke", "TwoValve"};

// Reads "0:19" as class 0, bike 19. he and xe are written only after every check has passed, so a
// refused value leaves the options as they were.
bool ParseBike(std::string_view opt, std::string_view v, int& he, int& xe, std::string& error) {
  const size_t colon = v.find(':');
  long long c = 0, b = 0;
  // The missing colon is tested first because the substr calls below depend on it: npos + 1 wraps
  // to 0 and would read the whole text as the bike.
  if (colon == std::string_view::npos || !ParseInt(v.substr(0, colon), c) ||
      !ParseInt(v.substr(colon + 1), b)) {
    error = std::string(opt) + " wants CLASS:BIKE (e.g. 0:19), not '" + std::string(v) + "'";
    return false;
  }
  // The class must be in range before it reaches BikeCount or indexes kClassNames.
  if (c < 0 || c > 3) {
    error = std::string(opt) + ": bike class " + std::to_string(c) +
            " does not exist (0 Open, 1 Ogirinal, 2 TwoStroke, 3 TwoValve)";
    return false;
  }
  const int count = Pelnox::BikeCount(static_cast<int>(c));
  // A class with no bikes refuses every number. The message then says "no bikes", since the range
  // would otherwise read 0..-1.
  if (b < 0 || b >= count) {
    error = std::string(opt) + ": class " + std::to_string(c) + " (" + kClassNames[c] + ") has " +
            (count == 0 ? std::string("no bikes") : "bikes 0.." + std::to_string(count - 1)) +
            ", not " + std::to_string(b);
    return false;
  }
  he = static_cast<int>(c);
  xe = static_cast<int>(b);
  return true;
}

}  // namespace

void PrintRunUsage(std::FILE* out) {
  std::fputs(
      "usage: dragbike run [options]\n"
      "  --scene NAME          scene to load (default \"2k\")\n"
      "  --store PATH          settings file (default: a fresh in-memory store)\n"
      "  --seed N              random seed (default 1)\n"
      "  --tick SECONDS        fixed tick (default 1/120)\n"
      "  --player CLASS:BIKE   player's bike, class 0..3, 0-based bike\n"
      "  --opponent CLASS:BIKE opponent's bike\n"
      "  --mode race|solo|championship\n"
      "  --distance near|far\n"
      "  --difficulty 0..3\n"
      "  --tuning V | V1,V2,..  gear tools 0..1, one for all gears or one per gear\n"
      "  --inputs FILE|-       input script: '<seconds> press|release|tap|set <control> [value]'\n"
      "  --bot SKILL           scripted rider, skill 0..1\n"
      "  --frames N            stop after N ticks\n"
      "  --tail SECONDS        run on after the result (default 1.5)\n"
      "  --limit SECONDS       give up without a result after this (default 300)\n"
      "  --trace               JSON line per speed step and event\n"
      "  --trace-all           also the engine-sound mixer writes and each bike's\n"
      "                        distance past the start line every tick (\"pos\")\n"
      "  --dump-store          print the whole store at the end\n"
      "  --record FILE         record the race for dragbike replay\n"
      "  --ghost FILE          a recorded race whose rider rides along as the ghost\n"
      "  --wav FILE            render the run's sound to FILE (48 kHz WAV)\n",
      out);
  // These flags are recognised by player_flags::Take in ParseRunOptions, so their help text comes
  // from the same place.
  std::fputs(player_flags::kUsage, out);
}

// Starts at 1 because argv[0] is the command name. On false, error says why, and o may already
// hold the options read before the bad one.
bool ParseRunOptions(int argc, char** argv, RunOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    // An inline value is split off here, so the comparisons below see the option name alone.
    const bool hasValue = options::SplitInlineValue(arg, value);
    auto flag = [&](bool& target) {
      if (hasValue) {
        error = std::string(arg) + " takes no value";
        return false;
      }
      target = true;
      return true;
    };
    // Takes the inline value or else the next argument. It captures i by reference and advances
    // it, so for "--seed 7" the outer loop does not go on to read 7 as an option. The next
    // argument is taken whatever it looks like, which lets "--inputs -" mean stdin.
    auto need = [&]() {
      if (hasValue) return true;
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      value = argv[++i];
      return true;
    };
    auto bad = [&](const char* what) {
      error = std::string(arg) + ": '" + std::string(value) + "' is not " + what;
      return false;
    };
    long long n = 0;
    double d = 0;
    if (arg == "--help" || arg == "-h") {
      if (!flag(o.help)) return false;
    } else if (arg == "--trace") {
      if (!flag(o.trace)) return false;
    } else if (arg == "--trace-all") {
      if (!flag(o.traceAll)) return false;
      // DriverSink prints nothing unless its print flag is on, so the fuller trace has to switch
      // on the plain one as well.
      o.trace = true;
    } else if (arg == "--dump-store") {
      if (!flag(o.dumpStore)) return false;
    } else if (player_flags::Take(arg, o.player)) {
      if (hasValue) {
        error = std::string(arg) + " takes no value";
        return false;
      }
    } else if (arg == "--scene") {
      if (!need()) return false;
      if (value.empty()) return bad("a scene name");
      o.scene = std::string(value);
    } else if (arg == "--store") {
      if (!need()) return false;
      if (value.empty()) return bad("a file path");
      o.storePath = std::string(value);
    } else if (arg == "--seed") {
      if (!need()) return false;
      // Parsed into a local first, so a bad value leaves o.seed alone.
      std::uint64_t s = 0;
      if (!cli::ParseSeed(value, s)) return bad("a seed (a whole number >= 0)");
      o.seed = s;
    } else if (arg == "--tick") {
      if (!need()) return false;
      // Below a millisecond a run would take hours of ticks for seconds of game.
      if (!ParseDouble(value, d) || d < 0.001 || d > 0.1)
        return bad("a tick in seconds (0.001 .. 0.1)");
      o.tick = d;
    } else if (arg == "--player" || arg == "--opponent") {
      if (!need()) return false;
      if (arg == "--player" ? !ParseBike(arg, value, o.playerClass, o.playerBike, error)
                            : !ParseBike(arg, value, o.opponentClass, o.opponentBike, error))
        return false;
    } else if (arg == "--mode") {
      if (!need()) return false;
      if (value == "race")
        o.mode = 0;
      else if (value == "solo")
        o.mode = 1;
      else if (value == "championship")
        o.mode = 2;
      else
        return bad("a mode (race, solo or championship)");
    } else if (arg == "--distance") {
      if (!need()) return false;
      if (value == "near")
        o.distance = 0;
      else if (value == "far")
        o.distance = 1;
      else
        return bad("a distance (near or far)");
    } else if (arg == "--difficulty") {
      if (!need()) return false;
      if (!ParseInt(value, n) || n < 0 || n > 3) return bad("a difficulty (0, 1, 2 or 3)");
      o.difficulty = static_cast<int>(n);
    } else if (arg == "--tuning") {
      if (!need()) return false;
      // A repeated --tuning replaces the earlier list instead of adding to it.
      o.tuning.clear();
      std::string_view rest = value;
      // For "0.2,0.9" the first pass stores 0.2 and moves rest on to "0.9". The second finds no
      // comma, so substr takes all that is left and the loop ends after storing it.
      for (;;) {
        size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        if (!ParseDouble(part, d) || d < 0 || d > 1)
          return bad("a tuning: one value 0..1, or up to six separated by commas");
        o.tuning.push_back(static_cast<float>(d));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
      }
      // Preset writes six gears, so a longer list is refused here rather than cut short there.
      if (o.tuning.size() > 6) return bad("a tuning: at most six values (gears 1..6)");
    } else if (arg == "--record") {
      if (!need()) return false;
      if (value.empty()) return bad("a file path");
      o.recordPath = std::string(value);
    } else if (arg == "--ghost") {
      if (!need()) return false;
      if (value.empty()) return bad("a file path");
      o.ghostPath = std::string(value);
    } else if (arg == "--wav") {
      if (!need()) return false;
      if (value.empty()) return bad("a file path");
      o.wavPath = std::string(value);
    } else if (arg == "--inputs") {
      if (!need()) return false;
      if (value.empty()) return bad("a file (or - for stdin)");
      o.inputsPath = std::string(value);
    } else if (arg == "--bot") {
      if (!need()) return false;
      if (!ParseDouble(value, d) || d < 0 || d > 1) return bad("a bot skill (0..1)");
      o.botSkill = d;
    } else if (arg == "--frames") {
      if (!need()) return false;
      if (!ParseInt(value, n) || n < 0) return bad("a number of ticks (>= 0)");
      o.frames = n;
    } else if (arg == "--tail") {
      if (!need()) return false;
      if (!ParseDouble(value, d) || d < 0 || d > 600) return bad("a tail in seconds (0..600)");
      o.tail = d;
    } else if (arg == "--limit") {
      if (!need()) return false;
      if (!ParseDouble(value, d) || d <= 0 || d > 86400)
        return bad("a limit in seconds (above 0, at most 86400)");
      o.limit = d;
    } else {
      // Quotes argv[i] rather than arg, so the message shows the argument as typed, inline value
      // included.
      error = "unknown option '" + std::string(argv[i]) + "' (see dragbike run --help)";
      return false;
    }
  }
  return true;
}

namespace {

// A frame count takes the place of the result and tail as the reason to stop. The time limits
// apply in both cases.
struct LoopLimits {
  long long frames = -1;  // < 0: until the result + tail
  double tail = 1.5;
  double limit = 300;  // game seconds, and seconds of wall-clock time; <= 0: no game-time limit
};

// last is the latest decided state, or the state at the end if nothing was decided. sceneName is
// the scene loaded most recently.
struct LoopOutcome {
  ResultSnapshot last;
  std::string sceneName;
  long long ticks = 0;
};

// The headless frame loop shared by run and replay: `before` queues the
// tick's input; the loop watches for results and stops by `limits`.
LoopOutcome RunLoop(engine::Game& game, DriverSink& sink, const LoopLimits& limits,
                    const std::function<bool()>& inputsDone,
                    const std::function<bool(engine::Game&)>& before, std::FILE* out,
                    std::FILE* err, const std::function<void(engine::Game&)>& after = {}) {
  LoopOutcome r;
  // Wall time only guards against a run that would never end; it is looked at
  // now and then and never reaches the game.
  const auto started = std::chrono::steady_clock::now();
  // A limit of 0 or less drops the game-time limit but not this guard: a replay passes 0 and is
  // still stopped after 300 s of real time.
  const double wallLimit = limits.limit > 0 ? limits.limit : 300;
  // Matches no load count, so the first pass handles the initial scene like any later load.
  int seenLoads = -1;
  double lastDecisionAt = -1;  // unscaled time the latest result was first seen
  bool decidedHere = false;
  const GameConTroller* gct = nullptr;  // of the current scene, found once per load
  for (;;) {
    engine::Scene* scene = game.scene();
    if (!scene) break;
    // Loads are counted instead of comparing names, because a restarted race has the same scene
    // name.
    if (game.sceneLoads() != seenLoads) {
      seenLoads = game.sceneLoads();
      r.sceneName = scene->name();
      sink.NewScene();
      // Lets the next result be timed afresh. If the new scene has no race controller,
      // lastDecisionAt is left alone, so a run that goes from a finished race to the menu still
      // ends after its tail.
      decidedHere = false;
      gct = scene->FindComponent<GameConTroller>();
      // A restarted race is run to its own result.
      if (gct) lastDecisionAt = -1;
      if (sink.printing())
        JsonLine("scene").Num("t", game.time().time()).Str("name", r.sceneName).Print(out);
    }
    // The tail and the limit run on unscaled time, while the "t" of the scene line is the scaled
    // game time.
    const double now = game.time().unscaledTime();
    ResultSnapshot snap = Snapshot(gct, sink);
    if (snap.race && snap.decided) {
      // Refreshed on every decided tick, so the result carries the figures as they stand when the
      // tail ends. Only the moment of decision is fixed on the first one.
      r.last = snap;
      if (!decidedHere) {
        decidedHere = true;
        lastDecisionAt = now;
      }
    }
    // With a frame count the result and the unread inputs are ignored: 3 stops after exactly three
    // ticks, and 0 reports the scene as loaded. Otherwise the run needs a result, a full tail and
    // no input left. The 1e-9 keeps rounding in the time difference from costing one more tick.
    if (limits.frames >= 0) {
      if (r.ticks >= limits.frames) break;
    } else if (lastDecisionAt >= 0 && now - lastDecisionAt >= limits.tail - 1e-9 && inputsDone()) {
      break;
    }
    if (limits.limit > 0 && now >= limits.limit) {
      std::fprintf(err, "dragbike run: stopped at the %g s limit\n", limits.limit);
      break;
    }
    // Reads the clock once in 1024 ticks, first at tick 1023 and then at 2047.
    if ((r.ticks & 1023) == 1023) {
      const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
      if (wall.count() >= wallLimit) {
        std::fprintf(err, "dragbike run: stopped after %g s of wall-clock time\n", wallLimit);
        break;
      }
    }
    // A false return stops the run before the tick, so that tick is neither played nor counted.
    // Replay uses this when its input no longer matches.
    if (!before(game)) break;
    game.Tick();
    ++r.ticks;
    if (after) after(game);
  }
  // The loop stores only decided states, so an undecided run gets its figures here. An undecided
  // race at the end does not replace an earlier decided one, and a scene with no race leaves the
  // last result standing.
  if (engine::Scene* scene = game.scene()) {
    ResultSnapshot snap = Snapshot(scene->FindComponent<GameConTroller>(), sink);
    if (snap.race && (snap.decided || !r.last.decided)) r.last = snap;
  }
  return r;
}

// The time slip's fields, null for marks not reached.
std::string SlipCardJson(const SlipCard& c) {
  std::string s = "{";
  auto field = [&](const char* key, const std::optional<double>& v) {
    // Until the first member is written, s holds just the opening brace.
    if (s.size() > 1) s += ',';
    AppendEscaped(s, key);
    s += ':';
    if (v)
      AppendNumber(s, *v);
    else
      s += "null";
  };
  field("reaction_s", c.reaction_s);
  field("t60ft_s", c.t60ft_s);
  field("t330ft_s", c.t330ft_s);
  field("eighth_et_s", c.eighth_et_s);
  field("eighth_trap_kmh", c.eighth_trap_kmh);
  field("t1000ft_s", c.t1000ft_s);
  field("quarter_et_s", c.quarter_et_s);
  field("quarter_trap_kmh", c.quarter_trap_kmh);
  // The leading comma relies on the fields above, which write their key even when the value is
  // null.
  s += c.falseStart ? ",\"false_start\":true}" : ",\"false_start\":false}";
  return s;
}

// Reads the store and the clocks of the game, so it has to run before Shutdown.
void PrintResult(engine::Game& game, const LoopOutcome& loop, std::uint64_t seed, const Bot* bot,
                 std::FILE* out) {
  const ResultSnapshot& last = loop.last;
  // An empty banner compares unequal to each name, so a run without a result panel leaves this
  // null and the line says null.
  const char* winner = nullptr;
  if (last.banner == "WIN_UI" || last.banner == "FAILED_UI")
    winner = "player";
  else if (last.banner == "AIWIN_UI")
    winner = "ai";
  JsonLine result("result");
  result.OptStr("banner", last.banner)
      .OptStr("speed_text", last.speedText)
      .OptStr("time_text", last.timeText)
      .OptNum("player_time", last.playerTime)
      .OptNum("ai_time", last.aiTime)
      .Bool("false_start", last.falseStart)
      .Int("PlayerLevel", game.store().GetInt(Keys::PlayerLevel))
      .Int("ADcount", game.store().GetInt(Keys::ADcount))
      .Bool("decided", last.decided);
  if (winner)
    result.Str("winner", winner);
  else
    result.Null("winner");
  result.Num("player_speed", last.playerSpeed)
      .Num("player_bonus", last.playerBonus)
      .Int("player_gear", last.playerGear)
      .Num("ai_speed", last.aiSpeed)
      .Int("ai_gear", last.aiGear)
      .Str("scene", loop.sceneName)
      .Int("scene_loads", game.sceneLoads())
      .Int("ticks", loop.ticks)
      .Num("game_time", game.time().time())
      .Num("seconds", game.time().unscaledTime());
  if (last.slip)
    result.Raw("slip", "{\"player\":" + SlipCardJson(last.slip->player) +
                           ",\"opponent\":" + SlipCardJson(last.slip->opponent) + "}");
  else
    result.Null("slip");
  result.Raw("options", player_flags::Json(game.playerOptions())).UInt("seed", seed);
  // Without a bot these two keys are left out, not written as null.
  if (bot) result.Num("bot_reaction", bot->reaction()).Num("bot_launch_revs", bot->launchRevs());
  result.Print(out);
  std::fflush(out);
}

}  // namespace

// The placeholder is added only if the real scenes brought no MenuGame, so it has to come second.
// Run, probe and replay all use this, so they know the same scene names.
void RegisterHeadlessScenes(engine::Game& game) {
  RegisterGameScenes(game);
  if (!game.HasScene("MenuGame")) game.RegisterScene("MenuGame", BuildPlaceholderMenu);
}

// Makes Preset callable from outside, since it sits in the unnamed namespace.
void PresetStore(engine::SettingsStore& store, const RunOptions& options) {
  Preset(store, options);
}

// Returns 2 when the run is refused, which happens only before the store is opened, and 1 when the
// race ran but its sound or recording could not be saved. In that second case the result line has
// already been printed. script is the text of the input script and is used only if inputsPath is
// set.
int RunHeadless(const RunOptions& o, const std::string& script, std::FILE* out, std::FILE* err) {
  std::vector<input_script::Event> events;
  if (!o.inputsPath.empty()) {
    auto parsed = input_script::Parse(script);
    if (!parsed.ok()) {
      std::fprintf(err, "dragbike run: %s: %s\n",
                   o.inputsPath == "-" ? "stdin" : cli::Shown(o.inputsPath).c_str(),
                   cli::Shown(parsed.error).c_str());
      return 2;
    }
    events = std::move(parsed.events);
  }
  // Written through a file beside it and a rename (engine::SaveReplay).
  if (!o.recordPath.empty() &&
      !(options::CanWrite(o.recordPath, true) && options::CanWrite(o.recordPath + ".part", true))) {
    std::fprintf(err, "dragbike run: --record: cannot write '%s'\n",
                 cli::Shown(o.recordPath).c_str());
    return 2;
  }
  // The sound file is opened first too: a path that cannot be written stops
  // the run before the store is touched.
  std::optional<sound::OfflineSound> sound;
  sound::WavWriter wav;
  if (!o.wavPath.empty()) {
    std::string why;
    if (!wav.Open(o.wavPath, sound::OfflineSound::kRate, why)) {
      std::fprintf(err, "dragbike run: --wav: %s\n", why.c_str());
      return 2;
    }
    // Set only after the file has opened, so later code takes a filled sound to mean that wav is
    // ready for writing.
    sound.emplace();
  }

  // The ghost is played back before the race, in a game of its own.
  std::optional<GhostRun> ghost;
  if (!o.ghostPath.empty()) {
    std::string why;
    if (!LoadGhost(o.ghostPath, ghost.emplace(), why)) {
      std::fprintf(err, "dragbike run: --ghost: %s: %s\n", cli::Shown(o.ghostPath).c_str(),
                   cli::Shown(why).c_str());
      return 2;
    }
  }

  engine::StderrLog log;
  {
    // Asked of a game on a memory store: an unknown scene must not touch the store file.
    engine::MemorySettingsStore scratch;
    engine::NoAdverts none;
    engine::Game probe(scratch, log, none, o.seed);
    RegisterHeadlessScenes(probe);
    if (!probe.HasScene(o.scene)) {
      std::fprintf(err, "dragbike run: --scene: no scene named '%s'\n",
                   cli::Shown(o.scene).c_str());
      return 2;
    }
  }
  // Declared before game, as are log and adverts, so that it is destroyed after the game that uses
  // it.
  std::unique_ptr<engine::SettingsStore> store;
  if (o.storePath.empty())
    store = std::make_unique<engine::MemorySettingsStore>();
  else
    store = engine::OpenSqliteSettingsStore(o.storePath, log);
  engine::NoAdverts adverts;
  engine::Game game(*store, log, adverts, o.seed);
  // Tick, player options and the preset below must all be in place before LoadScene, so that the
  // scene starts from them.
  game.time().setTick(o.tick);
  game.playerOptions() = o.player;
  RegisterHeadlessScenes(game);
  Preset(*store, o);

  // The first scene is recorded, from its load until it is left or the run ends.
  engine::Recorder recorder(o.scene);
  std::optional<engine::Replay> recorded;
  // Only the first finished recording is kept, so scenes visited later cannot replace it.
  recorder.onFinished = [&](const engine::Replay& r) {
    if (!recorded) recorded = r;
  };
  // Attached before LoadScene because the recording begins with the load.
  if (!o.recordPath.empty()) game.SetRecorder(&recorder);

  DriverSink sink(out, o.trace, o.traceAll);
  game.SetTrace(&sink);
  input_script::Player inputs(std::move(events));
  // A name that matches no control is reported with its script line and the run goes on.
  inputs.onApply = [&](const input_script::Event& e, bool found, double now) {
    if (!found)
      std::fprintf(err, "dragbike run: line %d: no control named '%s' in scene '%s' at %.3f s\n",
                   e.line, cli::Shown(e.control).c_str(),
                   game.scene() ? cli::Shown(game.scene()->name()).c_str() : "", now);
  };
  std::optional<Bot> bot;
  // A negative skill means no bot. It gets the run's seed, so the same seed and skill give the
  // same rider.
  if (o.botSkill >= 0) bot.emplace(o.botSkill, o.seed);

  game.LoadScene(o.scene);
  // A ghost that cannot be ridden is reported, but the race still runs without it. The track is
  // moved out of ghost, so it must not be read afterwards.
  std::string misfit;
  if (ghost && game.scene() && !GhostFitsRace(*game.scene(), *ghost, misfit))
    std::fprintf(err, "dragbike run: --ghost: not ridden (%s)\n", misfit.c_str());
  else if (ghost && game.scene() && !RideGhost(*game.scene(), std::move(ghost->track)))
    std::fprintf(err,
                 "dragbike run: --ghost: not ridden (scene '%s' is no race, or the ghost is off)\n",
                 cli::Shown(o.scene).c_str());
  // Scripted input goes in before the bot's, so when both act on a control in one tick the bot
  // acts last. Sound is taken after each tick and written at once.
  LoopOutcome loop = RunLoop(
      game, sink, {o.frames, o.tail, o.limit}, [&] { return inputs.Done(); },
      [&](engine::Game& g) {
        inputs.Before(g);
        if (bot) bot->Before(g);
        return true;
      },
      out, err,
      [&](engine::Game& g) {
        if (!sound) return;
        const int frames = sound->AfterTick(g);
        wav.Write(sound->chunk(), frames);
      });

  // Finished while the scene is still there, and detached before Quit, so that closing the game
  // stays out of the recording.
  recorder.Finish(game);
  game.SetRecorder(nullptr);
  // The end of a run is the application closing: a screen open at the end
  // puts the player's choice back, as a quitting window does.
  game.Quit();
  // Printed after Quit, so the dump shows the values that closing put back.
  if (o.dumpStore) JsonLine("store").Raw("values", StoreJson(game.store())).Print(out);
  PrintResult(game, loop, o.seed, bot ? &*bot : nullptr, out);
  game.Shutdown();
  // The file is closed only after the last tick has been written. A failure here still comes after
  // the result line.
  if (sound) {
    std::string error;
    if (!wav.Close(error)) {
      std::fprintf(err, "dragbike run: --wav: %s: %s\n", o.wavPath.c_str(), error.c_str());
      return 1;
    }
  }
  if (recorded) {
    std::string error;
    if (!engine::SaveReplay(o.recordPath, *recorded, error)) {
      std::fprintf(err, "dragbike run: --record: %s\n", cli::Shown(error).c_str());
      return 1;
    }
  }
  return 0;
}

// Plays a recording on a memory store, so no settings file is read or changed. Returns 2 if the
// file or its scene cannot be used, 1 if playback stops matching, and 0 otherwise.
int RunReplay(const ReplayOptions& o, std::FILE* out, std::FILE* err) {
  engine::Replay replay;
  std::string error;
  if (!engine::LoadReplay(o.path, replay, error)) {
    std::fprintf(err, "dragbike replay: %s: %s\n", cli::Shown(o.path).c_str(),
                 cli::Shown(error).c_str());
    return 2;
  }
  engine::StderrLog log;
  engine::MemorySettingsStore store;
  engine::NoAdverts adverts;
  engine::Game game(store, log, adverts, replay.seed);
  RegisterHeadlessScenes(game);
  if (!game.HasScene(replay.scene)) {
    std::fprintf(err, "dragbike replay: %s: this build has no scene named '%s'\n",
                 cli::Shown(o.path).c_str(), cli::Shown(replay.scene).c_str());
    return 2;
  }
  engine::ReplayPlayer player(replay);
  // Has to come before LoadScene, so that the scene is built on the restored state.
  engine::ReplayPlayer::Restore(replay, game);

  DriverSink sink(out, o.trace, o.traceAll);
  game.SetTrace(&sink);
  game.LoadScene(replay.scene);
  bool matched = true;
  // The recorded tick count alone decides the normal end. The zeros give no tail and no game-time
  // limit.
  LoopOutcome loop = RunLoop(
      game, sink, {replay.ticks, 0, 0}, [&] { return player.Done(); },
      [&](engine::Game& g) { return matched = player.Before(g, error); }, out, err);
  // A mismatch ends the run without a result line, because figures from a diverged race would
  // mislead.
  if (!matched) {
    std::fprintf(err, "dragbike replay: %s: %s\n", cli::Shown(o.path).c_str(),
                 cli::Shown(error).c_str());
    game.Shutdown();
    return 1;
  }
  PrintResult(game, loop, replay.seed, nullptr, out);
  game.Shutdown();
  return 0;
}

// ------------------------------------------------------------------ bot ----

namespace {
// t is not clamped. The callers pass skill_, which the constructor keeps within 0..1.
double Lerp(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

// The seed is changed by a fixed value so that the bot does not start from the same seed as the
// game. The draws below happen in a fixed order, and reordering them would change the rider a
// given seed produces.
Bot::Bot(double skill, std::uint64_t seed)
    : skill_(std::clamp(skill, 0.0, 1.0)), rng_(seed ^ 0x9e3779b97f4a7c15ull) {
  // 1 for the clumsiest rider and 0 for a perfect one. It scales the random spread in the next two
  // values.
  const float loose = static_cast<float>(1 - skill_);
  // Skill 1 reacts in 0.13 to 0.15 s, skill 0 in 0.45 to 0.57 s.
  reaction_ = std::max(0.1, Lerp(0.45, 0.13, skill_) + rng_.Range(0.0f, 0.1f * loose + 0.02f));
  // Skill 0 aims for 65 give or take 10, skill 0.5 for 35 give or take 5, and skill 1 for exactly
  // 5.
  launchRevs_ =
      std::clamp(Lerp(65, 5, skill_) + rng_.Range(-10.0f * loose, 10.0f * loose), 0.0, 100.0);
  shiftTarget_ = NextShiftTarget();
}

// Picks the bar percentage at which to shift: 85 to 89 at skill 1, 50 to 94 at skill 0. It is
// drawn again after each shift, so the rider is not equally early or late in every gear.
float Bot::NextShiftTarget() {
  const float center = static_cast<float>(Lerp(72, 87, skill_));
  const float spread = static_cast<float>(2 + 20 * (1 - skill_));
  return center + rng_.Range(-spread, spread);
}

// Any of these may come back null, and Before checks for that. The pointers belong to this scene,
// so they must be looked up again after the next load.
void Bot::Resolve(engine::Scene& scene) {
  // Looked up once per race scene: they are made when the scene is built.
  pc_ = scene.FindComponent<PlayerController>();
  lights_ = scene.FindComponent<DenTinhHieu>();
  clutch_ = scene.Find("clutch");
  throttle_ = scene.Find("throttle");
  shift_ = scene.Find("shift");
  shiftButton_ = shift_ ? shift_->GetComponent<engine::Button>() : nullptr;
}

// Runs once before each tick and moves through Wait, Holding and Launched. Only a new scene load
// leads back to Wait.
void Bot::Before(engine::Game& game) {
  engine::Scene* scene = game.scene();
  if (!scene) return;
  // Forgets everything about the previous scene, including its object pointers, before anything
  // below can use them.
  if (game.sceneLoads() != sceneLoad_) {
    sceneLoad_ = game.sceneLoads();
    phase_ = Phase::Wait;
    sceneStartTick_ = game.time().frameCount();
    // -1 marks both moments as not yet seen, so the first sighting of each is the one that is
    // stored.
    lamp3At_ = goAt_ = -1;
    throttleDown_ = easing_ = false;
    shiftedFrom_ = 0;
    pendingRelease_ = nullptr;
    Resolve(*scene);
  }
  if (pendingRelease_) {
    game.ReleaseControl(*pendingRelease_);
    pendingRelease_ = nullptr;
  }
  PlayerController* pc = pc_;
  // A scene without a player controller, such as the menu, gets no input from the bot.
  if (!pc) return;
  const double now = game.time().time();
  auto press = [&](engine::GameObject* o) {
    if (o) game.PressControl(*o);
  };
  auto release = [&](engine::GameObject* o) {
    if (o) game.ReleaseControl(*o);
  };

  switch (phase_) {
    case Phase::Wait:
      // Once the scene has started (its first tick has run).
      if (game.time().frameCount() > sceneStartTick_) {
        // The clutch is pressed once here and held until the launch.
        press(clutch_);
        phase_ = Phase::Holding;
      }
      return;
    case Phase::Holding: {
      if (lights_) {
        // Only what a rider can see: the lamp that is lit.
        const bool lit3 = lights_->Den3 && lights_->Den3->activeSelf();
        // Keeps the first tick on which the lamp is seen lit, since it may stay lit for many.
        if (lit3 && lamp3At_ < 0) lamp3At_ = now;
      }
      if (GameConTroller::BatDauDem && goAt_ < 0) goAt_ = now;
      // Used as the rate per second at which the revs drop with the throttle released.
      const double drain = static_cast<double>(pc->MucXocGa * pc->HesoTraGa);
      // Let the revs fall so they meet the launch level at the moment of the launch.
      if (lamp3At_ >= 0 && !easing_) {
        // Time needed to fall from full revs to the launch level: at level 40 and a drain of 120
        // it is 0.5 s, so with a reaction of 0.2 easing starts 0.8 s after the lamp. With no drain
        // it is 0, which also avoids dividing by zero.
        const double fall = drain > 0 ? (100 - launchRevs_) / drain : 0;
        if (now >= lamp3At_ + 1.1 + reaction_ - fall) easing_ = true;
      }
      // Until easing begins the throttle is held down, which is why the fall above is measured
      // from 100.
      bool want = true;
      // Within 3 of the target the throttle stays as it is, so it does not flip on every tick. At
      // level 40 it is released above 43 and pressed below 37.
      if (easing_) {
        if (pc->Xoc > launchRevs_ + 3)
          want = false;
        else if (pc->Xoc < launchRevs_ - 3)
          want = true;
        else
          want = throttleDown_;
      }
      // Controls are touched only when the wish changes, and throttleDown_ must follow each press
      // and release to stay true.
      if (want != throttleDown_) {
        if (want)
          press(throttle_);
        else
          release(throttle_);
        throttleDown_ = want;
      }
      // The clutch is let go on the first tick at or after the start signal plus the reaction
      // time, so the bot never launches before it has seen the signal.
      if (goAt_ >= 0 && now >= goAt_ + reaction_) {
        if (throttleDown_) release(throttle_);
        throttleDown_ = false;
        release(clutch_);
        phase_ = Phase::Launched;
      }
      return;
    }
    case Phase::Launched: {
      // Nothing to shift before the bikes are running or once there is a result.
      if (!GameConTroller::BatDauChay || GameConTroller::DaCoKetQua) return;
      const int gear = pc->CapSoHienTai;
      // There is no higher gear to go to, so the shift control is left alone from here on.
      if (gear >= pc->TopGear()) return;
      if (!shift_ || !shift_->activeInHierarchy() || !shiftButton_) return;
      // Keep a finger on the shift control; letting go is the shift.
      if (!shiftButton_->pressed()) {
        // After a shift the gear may not have changed yet. Pressing again only once it differs
        // from shiftedFrom_ keeps one shift from being asked for twice.
        if (shiftedFrom_ != gear) press(shift_);
        return;
      }
      const auto g = static_cast<size_t>(gear);
      // The test below is an exact float comparison, so this has to be worked out the same way as
      // KhoangCachTDCN or the bot would stop shifting.
      const float span = pc->XeHienTai.TocDoCaoNhatTaiCapSo[g] - pc->TocDoDaSo;
      // Until a speed step has run in this gear the bar still shows the last gear.
      if (pc->KhoangCachTDCN != span) return;
      const float p = pc->PhanTramTocDoHienTai;
      // Estimates the bar after one more speed step: at 80 with a gain of 10 and a span of 40 it
      // is 80 + 25 = 105. A rider of skill 0.5 or more then shifts now, even if the target is 87.
      // A span of 0 or less keeps p and avoids the division.
      const float next = span > 0 ? p + pc->XeHienTai.GiaTocTaiCapSo[g] * 100 / span : p;
      // A skilled rider sees the bar would overshoot and takes "early" over "late".
      const bool foresee = skill_ >= 0.5 && p >= 50 && next >= 100;
      if (p >= shiftTarget_ || foresee) {
        // The gear is noted together with the release, so the button is not pressed again until
        // the new gear is in.
        release(shift_);
        shiftedFrom_ = gear;
        shiftTarget_ = NextShiftTarget();
      }
      return;
    }
  }
}

/*
 * Turns the run command's arguments into a RunOptions and prints their usage text. ParseRunOptions
 * walks the arguments once: it splits off an inline value, finds the option's branch, fetches the
 * value if one is needed, and stores it only after that branch's check. The first bad argument
 * ends the walk with a message in `error`; options before it are already stored by then, so the
 * caller must not use them after a false. When an option with a value is repeated, the last one
 * wins. Paths are only kept as text here, never opened.
 */
#include "app/run_options.h"

#include <string_view>

#include "app/numbers.h"
#include "app/options.h"
#include "app/player_flags.h"
#include "data/Pelnox.h"

namespace {

using options::ParseDouble;
using options::ParseInt;

// Indexed by bike class, so the order must match the class numbers and the list in ParseBike's
// message.
const char* const kClassNames[] = {"Open", "Ogirinal", "TwoStroke", "TwoValve"};

// Writes `he` and `xe` only when both numbers are good. "0:19" gives class 0 and bike 19; "0:1:2"
// fails, because "1:2" is not a whole number.
bool ParseBike(std::string_view opt, std::string_view v, int& he, int& xe, std::string& error) {
  const size_t colon = v.find(':');
  long long c = 0, b = 0;
  if (colon == std::string_view::npos || !ParseInt(v.substr(0, colon), c) ||
      !ParseInt(v.substr(colon + 1), b)) {
    error = std::string(opt) + " wants CLASS:BIKE (e.g. 0:19), not '" + std::string(v) + "'";
    return false;
  }
  // Must come before the catalogue lookup and the use of kClassNames, which has just four entries.
  if (c < 0 || c > 3) {
    error = std::string(opt) + ": bike class " + std::to_string(c) +
            " does not exist (0 Open, 1 Ogirinal, 2 TwoStroke, 3 TwoValve)";
    return false;
  }
  const int count = Pelnox::BikeCount(static_cast<int>(c));
  // Compared as long long, so a huge number is refused before the cast to int could cut it. A
  // class of 20 bikes accepts 0 to 19, and an empty class accepts none.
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
      "  --mode race|solo|championship|practice\n"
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
  // These lines live next to the code that parses the flags, so the two can be kept in step.
  std::fputs(player_flags::kUsage, out);
}

bool ParseRunOptions(int argc, char** argv, RunOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    // "--seed=7" leaves "--seed" in `arg` and "7" in `value`. "--seed=" still counts as having a
    // value, an empty one, so the next argument is not taken in its place.
    const bool hasValue = options::SplitInlineValue(arg, value);
    // Refuses "--trace=1" rather than ignoring the value.
    auto flag = [&](bool& target) {
      if (hasValue) {
        error = std::string(arg) + " takes no value";
        return false;
      }
      target = true;
      return true;
    };
    auto need = [&]() {
      if (hasValue) return true;
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      // Moves `i` past the value so the loop does not read it as an option. The next argument is
      // taken whatever it looks like, which is what lets "--inputs -" work.
      value = argv[++i];
      return true;
    };
    // Returns false in every case, so a branch can return its result directly.
    auto bad = [&](const char* what) {
      error = std::string(arg) + ": '" + std::string(value) + "' is not " + what;
      return false;
    };
    long long n = 0;
    double d = 0;
    if (arg == "--help" || arg == "-h") {
      // Only sets the flag; the walk goes on, and a bad option later in the line still fails the
      // parse.
      if (!flag(o.help)) return false;
    } else if (arg == "--trace") {
      if (!flag(o.trace)) return false;
    } else if (arg == "--trace-all") {
      if (!flag(o.traceAll)) return false;
      // DriverSink prints nothing while its print flag is off, so the wider trace has to bring the
      // plain one with it.
      o.trace = true;
    } else if (arg == "--dump-store") {
      if (!flag(o.dumpStore)) return false;
    } else if (player_flags::Take(arg, o.player)) {
      // Take has already set the option by now, but the false return discards the whole parse.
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
      std::uint64_t s = 0;
      // Read as unsigned 64-bit, since ParseInt would refuse seeds in the upper half of that
      // range.
      if (!engine::ParseUnsigned(value, s)) return bad("a seed (a whole number >= 0)");
      o.seed = s;
    } else if (arg == "--tick") {
      if (!need()) return false;
      // Below a millisecond a run would take hours of ticks for seconds of game.
      if (!ParseDouble(value, d) || d < 0.001 || d > 0.1)
        return bad("a tick in seconds (0.001 .. 0.1)");
      o.tick = d;
    } else if (arg == "--player" || arg == "--opponent") {
      if (!need()) return false;
      // ParseBike writes its own message, so `bad` is not used here.
      if (arg == "--player" ? !ParseBike(arg, value, o.playerClass, o.playerBike, error)
                            : !ParseBike(arg, value, o.opponentClass, o.opponentBike, error))
        return false;
    } else if (arg == "--mode") {
      if (!need()) return false;
      // PresetStore writes these numbers to the store as they are and skips a negative one, so an
      // option that maps to 0 still counts as given.
      if (value == "race")
        o.mode = 0;
      else if (value == "solo")
        o.mode = 1;
      else if (value == "championship")
        o.mode = 2;
      else if (value == "practice")
        o.mode = 3;  // the launch practice
      else
        return bad("a mode (race, solo, championship or practice)");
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
      // A second --tuning replaces the first instead of adding gears to it.
      o.tuning.clear();
      std::string_view rest = value;
      for (;;) {
        size_t comma = rest.find(',');
        // Without a comma the count is npos and the part is all that is left. "0.2,0.5" gives
        // "0.2", then "0.5", and then the loop ends.
        std::string_view part = rest.substr(0, comma);
        if (!ParseDouble(part, d) || d < 0 || d > 1)
          return bad("a tuning: one value 0..1, or up to six separated by commas");
        o.tuning.push_back(static_cast<float>(d));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
      }
      // Fewer than six is fine: PresetStore copies a single value to all gears, while "0.2,0.4"
      // sets gears 1 and 2 and leaves 0.5 for gears 3 to 6.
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
      // Zero is allowed: RunLoop then stops before its first step. A negative count must be
      // refused, since there it means running until the result.
      if (!ParseInt(value, n) || n < 0) return bad("a number of ticks (>= 0)");
      o.frames = n;
    } else if (arg == "--tail") {
      if (!need()) return false;
      if (!ParseDouble(value, d) || d < 0 || d > 600) return bad("a tail in seconds (0..600)");
      o.tail = d;
    } else if (arg == "--limit") {
      if (!need()) return false;
      // Zero is refused because RunLoop takes a limit of 0 or less as no game-time limit at all.
      if (!ParseDouble(value, d) || d <= 0 || d > 86400)
        return bad("a limit in seconds (above 0, at most 86400)");
      o.limit = d;
    } else {
      // Quotes the argument as typed, with any "=value" that was split off `arg`.
      error = "unknown option '" + std::string(argv[i]) + "' (see dragbike run --help)";
      return false;
    }
  }
  return true;
}

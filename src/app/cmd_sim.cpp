// `sim`: the balance simulator. Races every chosen bike against every chosen
// bike headless over all cores, writes the win rates and times per matchup,
// and answers the designer's questions in a summary: can best play win each
// championship row, does each bike's win rate fall from easy to hard, which
// bikes dominate their class (docs/commands.md, "Balance simulator").
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/best_play.h"
#include "app/commands.h"
#include "app/driver.h"
#include "app/heatmap.h"
#include "app/input_script.h"
#include "app/numbers.h"
#include "app/options.h"
#include "app/sim.h"
#include "data/Pelnox.h"

namespace {

// Indexed by class number, used in the message about a class without bikes. ParseList limits
// classes to 0..3, which matches the four entries here and in kShowName.
const char* const kClassName[] = {"Open", "Ogirinal", "TwoStroke", "TwoValve"};
// As the garage and the show models name them.
const char* const kShowName[] = {"Open", "Original", "Two-Stroke", "Two-Valve"};
// Indexed by difficulty number, not by position in the chosen list.
const char* const kDifficulty[] = {"easy", "medium", "hard", "3"};

// A plain value that names one bike of the catalogue. It serves as part of a map key, so equality
// and order must go on using the same two fields.
struct Bike {
  int cls = 0, index = 0;
  // Names count from 1 while ids count from 0: class 1, index 4 is "Original 5" but "1:4".
  std::string Name() const { return std::string(kShowName[cls]) + " " + std::to_string(index + 1); }
  std::string Id() const { return std::to_string(cls) + ":" + std::to_string(index); }
  bool operator<(const Bike& o) const { return cls != o.cls ? cls < o.cls : index < o.index; }
  bool operator==(const Bike& o) const { return cls == o.cls && index == o.index; }
};

// The defaults hold unless an option replaces them. The three lists stay sorted and free of
// duplicates, which fixes the order of the matrix and of what is printed from it.
struct SimOptions {
  std::vector<int> classes{0, 1, 2};
  std::vector<int> difficulties{0, 1, 2, 3};
  std::vector<int> distances{0, 1};
  int seeds = 10;
  int jobs = 0;  // 0: the core count
  bool best = false;
  // Also the skill of the bot that rides the ladder. With --rider best it keeps its default of 1.
  double skill = 1;
  bool ladder = true;
  std::string csv, png, races, plans;
  bool help = false;
};

void PrintSimUsage(std::FILE* out) {
  std::fputs(
      "usage: dragbike sim [options]\n"
      "  --classes LIST        bike classes, e.g. 0,2 (default 0,1,2: the whole catalogue)\n"
      "  --difficulty LIST     opponent difficulties 0..3, e.g. 0,1 (default 0,1,2,3)\n"
      "  --distance near|far|both   (default both)\n"
      "  --seeds N             races per matchup, seeds 1..N (default 10)\n"
      "  --jobs N              threads (default: the core count)\n"
      "  --rider bot:SKILL|best     the player's rider (default bot:1)\n"
      "  --ladder yes|no       also race every championship row with best play and the bot\n"
      "                        (default yes)\n"
      "  --csv FILE            per matchup: win rate, mean and spread of times and trap speeds\n"
      "  --png FILE            the win-rate matrix as a heat map\n"
      "  --races FILE          every race, one CSV line each\n"
      "  --plans DIR           best play's inputs as dragbike run --inputs scripts\n",
      out);
}

using options::ParseDouble;
using options::ParseInt;

// "0,2": whole numbers in [lo, hi], each once, kept in the order given sorted.
bool ParseList(std::string_view opt, std::string_view v, int lo, int hi, std::vector<int>& out,
               std::string& error) {
  // `out` comes in holding the defaults, which a given list replaces rather than extends. After an
  // error it may be half filled, so the caller must stop.
  out.clear();
  std::string_view rest = v;
  for (;;) {
    // Without another comma find gives npos and the part is all that remains, so the last number
    // is stored before the loop ends. "0,2" yields "0" in the first round and "2" in the second.
    const size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    long long n = 0;
    // The range is tested on the long long, before the cast to int further down, so a huge number
    // is refused and cannot wrap into range.
    if (!ParseInt(part, n) || n < lo || n > hi) {
      error = std::string(opt) + ": '" + std::string(part) + "' is not a number from " +
              std::to_string(lo) + " to " + std::to_string(hi) + " (a list is e.g. " +
              std::to_string(lo) + "," + std::to_string(hi) + ")";
      return false;
    }
    // A number listed twice would add the same matchups to the matrix a second time, so it is an
    // error.
    if (std::find(out.begin(), out.end(), n) != out.end()) {
      error = std::string(opt) + ": " + std::to_string(n) + " is given twice";
      return false;
    }
    out.push_back(static_cast<int>(n));
    if (comma == std::string_view::npos) break;
    rest = rest.substr(comma + 1);
  }
  std::sort(out.begin(), out.end());
  return true;
}

bool ParseSimOptions(int argc, char** argv, SimOptions& o, std::string& error) {
  // Holds option names without their values, so an option given once with an inline value and once
  // with a separate one is still caught as a repeat.
  std::set<std::string> seen;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    const bool hasValue = options::SplitInlineValue(arg, value);
    // Parsing goes on after --help, so a mistake in a later argument is reported in place of the
    // usage.
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    static const char* const kKnown[] = {"--classes", "--difficulty", "--distance", "--seeds",
                                         "--jobs",    "--rider",      "--ladder",   "--csv",
                                         "--png",     "--races",      "--plans"};
    // Unknown names are turned away before a value is looked for, so a mistyped option is not
    // reported as lacking one. The last branch below relies on this list too: whatever reaches it
    // is taken for one of the four path options, so a new option needs an entry here and a branch
    // of its own.
    if (std::find(std::begin(kKnown), std::end(kKnown), arg) == std::end(kKnown)) {
      error = "unknown option '" + std::string(argv[i]) + "' (see dragbike sim --help)";
      return false;
    }
    if (!seen.insert(std::string(arg)).second) {
      error = std::string(arg) + " is given twice";
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    // Returns false in every case, so that a branch can set the message and leave in one
    // statement.
    auto bad = [&](const std::string& what) {
      error = std::string(arg) + ": '" + std::string(value) + "' is not " + what;
      return false;
    };
    long long n = 0;
    if (arg == "--classes") {
      // Class 3 passes the range check here; whether a class can be raced is settled below by its
      // bike count.
      if (!ParseList(arg, value, 0, 3, o.classes, error)) return false;
      for (int c : o.classes)
        if (Pelnox::BikeCount(c) == 0) {
          error = "--classes: class " + std::to_string(c) + " (" + kClassName[c] +
                  ") has no bikes";
          return false;
        }
    } else if (arg == "--difficulty") {
      if (!ParseList(arg, value, 0, 3, o.difficulties, error)) return false;
    } else if (arg == "--distance") {
      if (value == "near")
        o.distances = {0};
      else if (value == "far")
        o.distances = {1};
      else if (value == "both")
        o.distances = {0, 1};
      else
        return bad("a distance (near, far or both)");
    } else if (arg == "--seeds") {
      if (!ParseInt(value, n) || n < 1 || n > 100000) return bad("a number of seeds (1..100000)");
      o.seeds = static_cast<int>(n);
    } else if (arg == "--jobs") {
      if (!ParseInt(value, n) || n < 1 || n > 1024) return bad("a number of threads (1..1024)");
      o.jobs = static_cast<int>(n);
    } else if (arg == "--rider") {
      // The value after "bot:" starts at character 4, so "bot:0.5" gives 0.5. The skill is tested
      // as d >= 0 && d <= 1, which a NaN fails.
      double d = 0;
      if (value == "best") {
        o.best = true;
      } else if (value.starts_with("bot:") && ParseDouble(value.substr(4), d) && d >= 0 &&
                 d <= 1) {
        o.best = false;
        o.skill = d;
      } else {
        return bad("a rider (bot:SKILL with SKILL 0..1, or best)");
      }
    } else if (arg == "--ladder") {
      if (value == "yes")
        o.ladder = true;
      else if (value == "no")
        o.ladder = false;
      else
        return bad("yes or no");
    } else {
      // An empty path later means that the file was not asked for, so accepting one here would
      // drop the output without a word.
      if (value.empty()) return bad("a path");
      (arg == "--csv" ? o.csv : arg == "--png" ? o.png : arg == "--races" ? o.races : o.plans) =
          std::string(value);
    }
  }
  return true;
}

// Writes `path` through `fill`; false, with the message printed, when it cannot.
bool WriteOut(const std::string& path, const std::function<void(std::FILE*)>& fill) {
  // Binary mode keeps "\n" as it is on every platform.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f) fill(f);
  // ferror must be asked before fclose, which ends the stream's life. The result of fclose counts
  // as well, because buffered output may reach the disk only then and a full disk can show up at
  // that point.
  if (!f || std::ferror(f) || std::fclose(f) != 0) {
    std::fprintf(stderr, "dragbike sim: cannot write '%s'\n", engine::Printable(path).c_str());
    return false;
  }
  return true;
}

// `format` takes a precision and the value; no value prints as `none`.
std::string Printed(const char* format, int precision, double v, const char* none) {
  // NaN stands for "no value" throughout this command, and this is where it becomes text. Each
  // format must take an int precision first and the double second.
  if (std::isnan(v)) return none;
  char buf[48];
  std::snprintf(buf, sizeof buf, format, precision, v);
  return buf;
}
// A missing number prints as nothing, which leaves an empty cell in the CSV files, while Signed
// prints "-" in the ladder table. Num(1.26, 1) gives "1.3" and Signed(0.25, 3) gives "+0.250".
std::string Num(double v, int decimals) { return Printed("%.*f", decimals, v, ""); }
std::string Signed(double v, int decimals) { return Printed("%+.*f", decimals, v, "-"); }
// Nine digits bring a float back exactly.
std::string Exact(float v) { return Printed("%.*g", 9, v, ""); }

// ------------------------------------------------------------- matchups ----

struct Matchup {
  // The field order matters: matchups and ladder rows are built with braces as player, opponent,
  // difficulty, distance.
  Bike player, opponent;
  // Distance 0 is printed as 201 m and 1 as 402 m.
  int difficulty = 0, distance = 0;
};

// The counters cover every race of the matchup, but each Stat covers just the races that gave that
// number, so their sample sizes can differ within one matchup.
struct MatchupStats {
  int races = 0, wins = 0, falseStarts = 0, undecided = 0;
  Stat playerTime, aiTime, playerTrap, aiTrap, margin;  // margin: ai time - player time
  // Undecided races stay in the divisor: 6 wins in 10 races with 2 undecided is 0.6, not 0.75.
  // Without races the answer is NaN, which Mean skips, rather than a misleading 0.
  double WinRate() const { return races ? static_cast<double>(wins) / races : NAN; }
};

// Takes `n` results lying side by side, the seeds of one matchup, and reduces them to counts and
// statistics.
MatchupStats Sum(const SimRaceResult* r, int n) {
  MatchupStats m;
  std::vector<double> pt, at, ptr, atr, mg;
  for (int i = 0; i < n; ++i) {
    ++m.races;
    if (r[i].playerWon) ++m.wins;
    if (r[i].falseStart) ++m.falseStarts;
    if (!r[i].decided) ++m.undecided;
    // Each series leaves out its own NaNs, since one rider may have a time where the other has
    // none.
    if (!std::isnan(r[i].playerTime)) pt.push_back(r[i].playerTime);
    if (!std::isnan(r[i].aiTime)) at.push_back(r[i].aiTime);
    if (!std::isnan(r[i].playerTrap)) ptr.push_back(r[i].playerTrap);
    if (!std::isnan(r[i].aiTrap)) atr.push_back(r[i].aiTrap);
    // A margin needs both times. An opponent's 10.50 s against the player's 10.25 s gives +0.25,
    // so a positive margin means the player was quicker.
    if (!std::isnan(r[i].playerTime) && !std::isnan(r[i].aiTime))
      mg.push_back(static_cast<double>(r[i].aiTime) - r[i].playerTime);
  }
  m.playerTime = Summarise(pt);
  m.aiTime = Summarise(at);
  m.playerTrap = Summarise(ptr);
  m.aiTrap = Summarise(atr);
  m.margin = Summarise(mg);
  return m;
}

// ------------------------------------------------------------ best play ----

struct PlanKey {
  // Neither opponent nor difficulty is part of the key, so one plan serves every matchup in which
  // this bike rides this distance after this countdown.
  Bike bike;
  int distance, countdown;
  // Has to compare all three parts: two keys that differ in a part left out would count as the
  // same map entry, and one plan would be used for both.
  bool operator<(const PlanKey& o) const {
    if (!(bike == o.bike)) return bike < o.bike;
    if (distance != o.distance) return distance < o.distance;
    return countdown < o.countdown;
  }
};

// Searches every plan in `keys` not yet in `plans`, over the threads.
void SearchPlans(const std::set<PlanKey>& keys, std::map<PlanKey, BestPlan>& plans, int jobs) {
  // The missing keys are copied to a vector so that the threads can reach them by number.
  std::vector<PlanKey> todo;
  for (const PlanKey& k : keys)
    if (!plans.count(k)) todo.push_back(k);
  if (todo.empty()) return;
  // Each job writes just its own element, so the threads need no lock. The map, which could not
  // take parallel inserts, is filled afterwards by the calling thread.
  std::vector<BestPlan> found(todo.size());
  ParallelRaces(
      todo.size(), jobs,
      [&](std::size_t i) {
        found[i] = FindBestPlay(todo[i].bike.cls, todo[i].bike.index, todo[i].distance,
                                todo[i].countdown);
      },
      stderr, "best play");
  // A search without success is stored too, with `found` false; RaceWith and the export of plans
  // check for that.
  for (std::size_t i = 0; i < todo.size(); ++i) plans[todo[i]] = found[i];
}

// Runs one race and is called from many threads at once. It only reads `plans`, so the map must be
// complete before the races start and stay unchanged while they run. The bot ignores `plans` and
// `countdown`; best play ignores `skill`.
SimRaceResult RaceWith(const Matchup& m, std::uint64_t seed, bool best, double skill,
                       const std::map<PlanKey, BestPlan>& plans, int countdown) {
  SimRace race;
  race.playerClass = m.player.cls;
  race.playerBike = m.player.index;
  race.opponentClass = m.opponent.cls;
  race.opponentBike = m.opponent.index;
  race.difficulty = m.difficulty;
  race.distance = m.distance;
  race.seed = seed;
  if (!best) {
    // The very rider `dragbike run --bot SKILL --seed N` rides.
    Bot bot(skill, seed);
    return RunSimRace(race, [&](engine::Game& g) { bot.Before(g); });
  }
  const auto it = plans.find({m.player, m.distance, countdown});
  // Without a plan no race is run. The default result still takes its slot and is counted by Sum
  // as one of the matchup's races.
  if (it == plans.end() || !it->second.found) return {};
  // Each race gets its own player over the plan's events, so races that share a plan do not share
  // a position in it.
  input_script::Player inputs(it->second.Events());
  SimRaceResult r = RunSimRace(race, [&](engine::Game& g) { inputs.Before(g); });
  // A plan is timed for its countdown; another one would be a fault of ours.
  if (r.countdown != countdown) r.decided = r.playerWon = false;
  return r;
}

// ------------------------------------------------------------- summary -----

double Mean(const std::vector<double>& v) {
  // Leaves NaNs out of both the sum and the count: 0.5, NaN and 1.0 average 0.75. With nothing to
  // average the result is NaN, not 0.
  double s = 0;
  int n = 0;
  for (double x : v)
    if (!std::isnan(x)) s += x, ++n;
  return n ? s / n : NAN;
}

// A four-dimensional table kept in one vector. RunSimCommand sets the lists and fills `stats`; the
// printing functions just read it.
struct Matrix {
  std::vector<Bike> bikes;
  std::vector<int> difficulties, distances;
  std::vector<MatchupStats> stats;  // [player][opponent][difficulty][distance]
  // The arguments are positions in the lists, not class or difficulty numbers: after --difficulty
  // 1,2 position 0 means difficulty 1. With 3 bikes, 2 difficulties and 2 distances, (1, 2, 0, 1)
  // gives ((1*3 + 2)*2 + 0)*2 + 1 = 21. The loops that build the matchups must nest in this same
  // order.
  std::size_t Index(std::size_t p, std::size_t o, std::size_t d, std::size_t x) const {
    return ((p * bikes.size() + o) * difficulties.size() + d) * distances.size() + x;
  }
  const MatchupStats& At(std::size_t p, std::size_t o, std::size_t d, std::size_t x) const {
    return stats[Index(p, o, d, x)];
  }
};

// Prints one row per bike, its win rate averaged over all opponents, and judges for each distance
// whether the rate drops as the difficulty goes up.
void PrintTrend(const Matrix& mx, const char* rider) {
  std::printf("\nWin rate of each bike (%s) against every opponent, by difficulty:\n", rider);
  std::printf("%-16s", "bike");
  for (int x : mx.distances) {
    std::printf(" |");
    for (int d : mx.difficulties) std::printf("  %s%d", x ? "far" : "nr", d);
  }
  std::printf("  easy to medium to hard\n");
  std::vector<std::string> risingLines, flatLines;
  int falling = 0, rises = 0, judged = 0;
  for (std::size_t p = 0; p < mx.bikes.size(); ++p) {
    std::printf("%-16s", (mx.bikes[p].Name() + " " + mx.bikes[p].Id()).c_str());
    std::string verdict;
    for (std::size_t x = 0; x < mx.distances.size(); ++x) {
      std::printf(" |");
      // Indexed by the difficulty number itself, hence four slots whatever was chosen. Slots of
      // difficulties that were not raced stay NaN, and the test below then gives no verdict.
      std::vector<double> rate(4, NAN);
      for (std::size_t d = 0; d < mx.difficulties.size(); ++d) {
        std::vector<double> all;
        // The opponents include the bike itself, since the matrix also holds each bike against its
        // own kind.
        for (std::size_t o = 0; o < mx.bikes.size(); ++o) all.push_back(mx.At(p, o, d, x).WinRate());
        rate[static_cast<size_t>(mx.difficulties[d])] = Mean(all);
        std::printf(" %5.1f", 100 * Mean(all));
      }
      // Easy, medium, hard as the menus' toggles offer them (3 is the stepper's extra).
      if (!std::isnan(rate[0]) && !std::isnan(rate[1]) && !std::isnan(rate[2])) {
        ++judged;
        // Both steps must go down to count as falling, and a single step up is enough for rising.
        // 0.9, 0.7, 0.8 therefore rises although hard ends below easy, and 0.9, 0.9, 0.8 is level.
        const bool strictly = rate[0] > rate[1] && rate[1] > rate[2];
        const bool rising = rate[1] > rate[0] || rate[2] > rate[1];
        const char* where = mx.distances[x] ? "402 m" : "201 m";
        const char* word = strictly ? "falls" : rising ? "RISES" : "level";
        // Falling and rising exclude each other, so judged - falling - rises further down is
        // exactly the number of level ones.
        if (strictly) ++falling;
        if (rising) ++rises;
        if (!verdict.empty()) verdict += ", ";
        verdict += where;
        verdict += ' ';
        verdict += word;
        // Whatever does not fall at every step is kept with its three rates and listed after the
        // table, the rising ones first.
        if (!strictly) {
          std::string line = mx.bikes[p].Name();
          line += " at ";
          line += where;
          line += ": easy " + Num(100 * rate[0], 1);
          line += " %, medium " + Num(100 * rate[1], 1);
          line += " %, hard " + Num(100 * rate[2], 1);
          line += rising ? " % (rises)" : " % (level between two of them)";
          (rising ? risingLines : flatLines).push_back(line);
        }
      }
    }
    std::printf("  %s\n", verdict.c_str());
  }
  if (judged) {
    std::printf(
        "Easy to medium to hard: falls at every step for %d of %d bike-distances, rises somewhere "
        "for %d, and for the other %d stays level at least once (mostly held at 100 %% or 0 %%).\n",
        falling, judged, rises, judged - falling - rises);
    for (const auto* group : {&risingLines, &flatLines})
      for (const auto& line : *group) std::printf("  %s\n", line.c_str());
  } else {
    std::printf("(difficulties 0, 1 and 2 are all needed to judge the trend)\n");
  }
}

// A beats B when, with the same rider, A as the player's bike wins more often
// against B than B does against A; on equal rates, by the larger mean margin.
int HeadToHead(const Matrix& mx, std::size_t a, std::size_t b, std::size_t d, std::size_t x) {
  // Returns 1 when `a` is ahead, -1 when `b` is and 0 for a tie. Swapping the two bikes flips the
  // sign, which PrintDominance relies on when it looks at each pair from both sides.
  const MatchupStats& ab = mx.At(a, b, d, x);
  const MatchupStats& ba = mx.At(b, a, d, x);
  const double wa = ab.WinRate(), wb = ba.WinRate();
  // Both rates are wins over the same number of seeds, so equal wins give equal doubles and an
  // exact comparison is enough. At least one seed is raced, so neither rate is NaN.
  if (wa != wb) return wa > wb ? 1 : -1;
  // With 5 wins of 10 each, mean margins of 0.12 and 0.08 s put `a` ahead. Without a margin on
  // either side there is nothing to decide by, and it is a tie.
  const double ma = ab.margin.mean, mb = ba.margin.mean;
  if (std::isnan(ma) || std::isnan(mb) || ma == mb) return 0;
  return ma > mb ? 1 : -1;
}

void PrintDominance(const Matrix& mx) {
  std::printf(
      "\nDominance within each class (A beats B: ridden the same way, A wins more often against B "
      "than B against A; equal rates go to the larger mean winning margin):\n");
  // The number of difficulty and distance pairs, 8 with the defaults; beating a rival "everywhere"
  // means winning this many.
  const std::size_t settings = mx.difficulties.size() * mx.distances.size();
  for (int cls = 0; cls < 4; ++cls) {
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < mx.bikes.size(); ++i)
      if (mx.bikes[i].cls == cls) members.push_back(i);
    if (members.empty()) continue;
    std::printf("  %s (%zu bikes):\n", kShowName[cls], members.size());
    // A single bike has no rivals to compare with, so its class gets just the heading.
    if (members.size() < 2) continue;
    struct Row {
      std::size_t bike;
      int rivalsBeatEverywhere = 0;  // beaten at every difficulty and distance
      int rivalsBeatOverall = 0;     // beaten in more settings than lost
      double score = 0;              // settings won minus lost, over all rivals
    };
    std::vector<Row> rows;
    for (std::size_t a : members) {
      Row r{a};
      for (std::size_t b : members) {
        if (a == b) continue;
        // Ties raise neither count. With 8 settings, 5 won, 2 lost and 1 tied adds 3 to the score
        // and counts as beaten overall, but not as beaten everywhere.
        int won = 0, lost = 0;
        for (std::size_t d = 0; d < mx.difficulties.size(); ++d)
          for (std::size_t x = 0; x < mx.distances.size(); ++x) {
            const int h = HeadToHead(mx, a, b, d, x);
            won += h > 0;
            lost += h < 0;
          }
        if (won == static_cast<int>(settings)) ++r.rivalsBeatEverywhere;
        if (won > lost) ++r.rivalsBeatOverall;
        r.score += won - lost;
      }
      rows.push_back(r);
    }
    // A stable sort keeps bikes of equal score in catalogue order, so the listing is the same from
    // run to run.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.score > b.score; });
    const int rivals = static_cast<int>(members.size()) - 1;
    // Holds one name at most: two bikes cannot each beat the other in every setting.
    std::vector<std::string> dominant;
    for (const Row& r : rows)
      if (r.rivalsBeatEverywhere == rivals) dominant.push_back(mx.bikes[r.bike].Name());
    if (dominant.empty()) {
      std::printf("    no bike beats every rival in every setting\n");
    } else {
      std::printf("    dominates (beats every rival in every setting):");
      for (const auto& s : dominant) std::printf(" %s", s.c_str());
      std::printf("\n");
    }
    std::printf("    strongest: ");
    // Names up to three bikes, fewer in a class of two. rows.back() below exists because classes
    // with fewer than two bikes were skipped above.
    for (std::size_t i = 0; i < rows.size() && i < 3; ++i)
      std::printf("%s%s (beats %d of %d rivals overall, %d in every setting)", i ? "; " : "",
                  mx.bikes[rows[i].bike].Name().c_str(), rows[i].rivalsBeatOverall, rivals,
                  rows[i].rivalsBeatEverywhere);
    std::printf("\n    weakest: %s (beats %d of %d rivals overall)\n",
                mx.bikes[rows.back().bike].Name().c_str(), rows.back().rivalsBeatOverall, rivals);
  }
}

// The level and matchup are set before the plans are searched, since they decide which plans are
// needed; the two statistics come after the ladder races.
struct LadderRow {
  int level = 0;
  Matchup m;
  MatchupStats best, bot;
};

void PrintLadder(const std::vector<LadderRow>& rows, double skill, int seeds) {
  std::printf(
      "\nChampionship ladder (row: \"PlayerLevel\", shown: the level the player sees; 18 stands "
      "for every level from 18 on): best play against the row's opponent, seeds 1..%d (margin: "
      "the opponent's time minus the player's; positive wins):\n",
      seeds);
  std::printf("%-4s %-5s %-16s %-16s %-6s %-5s  %-9s %-28s %-7s  %s\n", "row", "shown", "player", "opponent",
              "diff", "dist", "best wins", "margin s: mean [min, max]", "time s",
              ("bot:" + Num(skill, 2) + " wins").c_str());
  std::vector<std::string> never, sometimes;
  for (const LadderRow& r : rows) {
    // Rows count from 0 and the shown level from 1: row 0 prints "1", row 17 prints "18" and row
    // 18 prints "19+".
    const std::string level = r.level < 18 ? std::to_string(r.level + 1) : "19+";
    std::printf("%-4d %-5s %-16s %-16s %-6s %-5s  %3d/%-5d %7s [%7s, %7s]   %7s  %3d/%d\n",
                r.level, level.c_str(), r.m.player.Name().c_str(), r.m.opponent.Name().c_str(),
                kDifficulty[r.m.difficulty], r.m.distance ? "402m" : "201m", r.best.wins,
                r.best.races, Signed(r.best.margin.mean, 3).c_str(),
                Signed(r.best.margin.min, 3).c_str(), Signed(r.best.margin.max, 3).c_str(),
                Num(r.best.playerTime.mean, 3).c_str(), r.bot.wins, r.bot.races);
    // Rows won on every seed go into neither list.
    if (r.best.wins == 0)
      never.push_back("row " + std::to_string(r.level) + " (" + r.m.player.Name() + " vs " +
                      r.m.opponent.Name() + ")");
    else if (r.best.wins < r.best.races)
      sometimes.push_back("row " + std::to_string(r.level));
  }
  std::printf("Rows best play cannot win on any seed: %s\n",
              never.empty() ? "none" : "");
  for (const auto& s : never) std::printf("  %s\n", s.c_str());
  if (!sometimes.empty()) {
    std::printf("Rows best play wins on some seeds only:");
    for (const auto& s : sometimes) std::printf(" %s", s.c_str());
    std::printf("\n");
  }
}

}  // namespace

// Checks options and output paths, searches the plans, races the matrix and then the ladder,
// writes the files and prints the summary last. Returns 2 for bad options or paths that cannot be
// written, and 1 when a write fails afterwards, in which case the summary is not printed.
int RunSimCommand(int argc, char** argv) {
  SimOptions o;
  std::string error;
  if (!ParseSimOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "dragbike sim: %s\n", engine::Printable(error).c_str());
    return 2;
  }
  if (o.help) {
    PrintSimUsage(stdout);
    return 0;
  }
  // Tried before any race is run, so that a bad path ends the command at once and not after a long
  // simulation.
  for (const std::string* f : {&o.csv, &o.png, &o.races})
    if (!f->empty() && !options::CanWrite(*f)) {
      std::fprintf(stderr, "dragbike sim: cannot write '%s'\n", engine::Printable(*f).c_str());
      return 2;
    }
  if (!o.plans.empty()) {
    // The error_code form keeps a failure from throwing. Its value is not read, because the tests
    // below show whether the directory is there and takes files.
    std::error_code ec;
    std::filesystem::create_directories(o.plans, ec);
    if (!std::filesystem::is_directory(o.plans) || !options::CanWrite(o.plans + "/.probe")) {
      std::fprintf(stderr, "dragbike sim: --plans: cannot write into '%s'\n",
                   engine::Printable(o.plans).c_str());
      return 2;
    }
  }
  const int jobs = o.jobs > 0 ? o.jobs : DefaultJobs();

  Matrix mx;
  // The class list is sorted, so the bikes of one class lie next to each other in the matrix and
  // in the heat map.
  for (int c : o.classes)
    for (int b = 0; b < Pelnox::BikeCount(c); ++b) mx.bikes.push_back({c, b});
  mx.difficulties = o.difficulties;
  mx.distances = o.distances;
  std::vector<Matchup> matchups;
  // Player outermost, then opponent, difficulty and distance: the nesting that Matrix::Index
  // assumes. The inner loop over bikes does not leave out the player's own.
  for (const Bike& p : mx.bikes)
    for (const Bike& q : mx.bikes)
      for (int d : mx.difficulties)
        for (int x : mx.distances) matchups.push_back({p, q, d, x});
  const auto seeds = static_cast<std::size_t>(o.seeds);
  const std::string rider = o.best ? "best play" : "bot:" + Num(o.skill, 2);
  std::printf("dragbike sim: %zu races (%zu x %zu bikes, difficulties", matchups.size() * seeds,
              mx.bikes.size(), mx.bikes.size());
  for (int d : mx.difficulties) std::printf(" %d", d);
  std::printf(", %s, seeds 1..%d), rider %s, %d threads\n",
              mx.distances.size() == 2 ? "201 and 402 m" : mx.distances[0] ? "402 m" : "201 m",
              o.seeds, rider.c_str(), jobs);
  // Shows the heading before the long work starts, even when stdout is buffered because it goes to
  // a file or a pipe.
  std::fflush(stdout);

  // The countdown of each seed: best play is timed for it.
  std::vector<int> countdown(seeds + 1, 0);
  std::map<PlanKey, BestPlan> plans;
  // When nothing rides a plan the countdowns stay 0, which does no harm since the bot branch of
  // RaceWith never looks at them.
  const bool needCountdowns = o.best || o.ladder;
  if (needCountdowns)
    for (std::size_t s = 1; s <= seeds; ++s) countdown[s] = CountdownOfSeed(s);
  // Slot 0 is skipped because seeds count from 1. Seeds with the same countdown fall together
  // here, so they share one search.
  std::set<int> countdowns(countdown.begin() + 1, countdown.end());

  std::vector<LadderRow> ladder;
  if (o.ladder)
    for (int level = 0; level <= 18; ++level) {
      const ChampionRace c = Pelnox::GetChampionRace(level);
      LadderRow row;
      row.level = level;
      // He... fills the class and Xe... the index within that class, first for the player's bike
      // and then for the opponent's.
      row.m = {{c.HePlayer, c.XePlayer}, {c.HeAI, c.XeAI}, c.LevelAI, c.Distance};
      ladder.push_back(row);
    }

  const auto searchStart = std::chrono::steady_clock::now();
  // A set, so a plan that both the matrix and the ladder need is searched once. With a bot as the
  // rider, only the ladder's bikes are added.
  std::set<PlanKey> wanted;
  if (o.best)
    for (const Bike& b : mx.bikes)
      for (int x : mx.distances)
        for (int n : countdowns) wanted.insert({b, x, n});
  for (const LadderRow& r : ladder)
    for (int n : countdowns) wanted.insert({r.m.player, r.m.distance, n});
  // Must finish before the races below, whose threads read `plans` without a lock.
  SearchPlans(wanted, plans, jobs);
  const double searchSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - searchStart).count();

  // The matrix.
  std::vector<SimRaceResult> results(matchups.size() * seeds);
  const auto start = std::chrono::steady_clock::now();
  ParallelRaces(
      results.size(), jobs,
      [&](std::size_t i) {
        // One running number covers matchup and seed: with 10 seeds, i = 23 is matchup 2 with seed
        // 4. Each job writes its own result, so the outcome does not depend on which thread
        // finishes first.
        const std::size_t s = i % seeds + 1;
        results[i] = RaceWith(matchups[i / seeds], s, o.best, o.skill, plans, countdown[s]);
      },
      stderr, "races");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Adds up time inside the races, not on the clock; divided by the elapsed seconds it gives the
  // race-seconds per second in the summary.
  double raceSeconds = 0;
  for (const auto& r : results) raceSeconds += r.gameSeconds;

  mx.stats.resize(matchups.size());
  // The results of matchup m fill the slots from m * seeds on, the block that Sum takes.
  for (std::size_t m = 0; m < matchups.size(); ++m)
    mx.stats[m] = Sum(&results[m * seeds], o.seeds);

  // The championship rows, with best play and with the bot.
  if (!ladder.empty()) {
    std::vector<SimRaceResult> best(ladder.size() * seeds), bot(ladder.size() * seeds);
    ParallelRaces(
        2 * best.size(), jobs,
        [&](std::size_t i) {
          // The first half of the batch is best play and the second half the bot. For 19 rows and
          // 10 seeds each half has 190 jobs, so i = 215 is the bot with k = 25: row 2, seed 6.
          const bool isBest = i < best.size();
          const std::size_t k = isBest ? i : i - best.size();
          const std::size_t s = k % seeds + 1;
          (isBest ? best : bot)[k] =
              RaceWith(ladder[k / seeds].m, s, isBest, o.skill, plans, countdown[s]);
        },
        stderr, "ladder");
    for (std::size_t r = 0; r < ladder.size(); ++r) {
      ladder[r].best = Sum(&best[r * seeds], o.seeds);
      ladder[r].bot = Sum(&bot[r * seeds], o.seeds);
    }
  }

  // Files.
  if (!o.csv.empty() && !WriteOut(o.csv, [&](std::FILE* f) {
        std::fprintf(f,
                     "player_class,player_bike,player_name,opponent_class,opponent_bike,"
                     "opponent_name,difficulty,distance_m,races,player_wins,win_rate,false_starts,"
                     "undecided,player_time_mean,player_time_sd,ai_time_mean,ai_time_sd,"
                     "player_trap_mean,player_trap_sd,ai_trap_mean,ai_trap_sd\n");
        // Rows come in matrix order. The win rate is a fraction from 0 to 1 here, not the
        // percentage that the summary prints.
        for (std::size_t m = 0; m < matchups.size(); ++m) {
          const Matchup& u = matchups[m];
          const MatchupStats& s = mx.stats[m];
          std::fprintf(f, "%d,%d,%s,%d,%d,%s,%d,%d,%d,%d,%s,%d,%d,%s,%s,%s,%s,%s,%s,%s,%s\n",
                       u.player.cls, u.player.index, u.player.Name().c_str(), u.opponent.cls,
                       u.opponent.index, u.opponent.Name().c_str(), u.difficulty,
                       u.distance ? 402 : 201, s.races, s.wins, Num(s.WinRate(), 4).c_str(),
                       s.falseStarts, s.undecided, Num(s.playerTime.mean, 4).c_str(),
                       Num(s.playerTime.sd, 4).c_str(), Num(s.aiTime.mean, 4).c_str(),
                       Num(s.aiTime.sd, 4).c_str(), Num(s.playerTrap.mean, 3).c_str(),
                       Num(s.playerTrap.sd, 3).c_str(), Num(s.aiTrap.mean, 3).c_str(),
                       Num(s.aiTrap.sd, 3).c_str());
        }
      }))
    return 1;
  if (!o.races.empty() && !WriteOut(o.races, [&](std::FILE* f) {
        std::fprintf(f,
                     "player_class,player_bike,opponent_class,opponent_bike,difficulty,distance_m,"
                     "seed,countdown,winner,false_start,player_time,ai_time,player_trap,"
                     "ai_trap\n");
        for (std::size_t i = 0; i < results.size(); ++i) {
          // Splits the number into matchup and seed just as the racing loop did; the two have to
          // stay in step or rows would carry the wrong bikes.
          const Matchup& u = matchups[i / seeds];
          const SimRaceResult& r = results[i];
          std::fprintf(f, "%d,%d,%d,%d,%d,%d,%zu,%d,%s,%d,%s,%s,%s,%s\n", u.player.cls,
                       u.player.index, u.opponent.cls, u.opponent.index, u.difficulty,
                       u.distance ? 402 : 201, i % seeds + 1, r.countdown,
                       !r.decided ? "none" : r.playerWon ? "player" : "ai", r.falseStart ? 1 : 0,
                       Exact(r.playerTime).c_str(), Exact(r.aiTime).c_str(),
                       Exact(r.playerTrap).c_str(), Exact(r.aiTrap).c_str());
        }
      }))
    return 1;
  if (!o.plans.empty()) {
    // Covers the ladder's plans too, so scripts can come out even when a bot rode the matrix.
    for (const auto& [key, plan] : plans) {
      if (!plan.found) continue;
      char name[96];
      // The name carries every part of the key, so two plans cannot overwrite each other, for
      // example "/best-1-4-far-countdown3.txt". The leading slash joins it to the directory.
      std::snprintf(name, sizeof name, "/best-%d-%d-%s-countdown%d.txt", key.bike.cls,
                    key.bike.index, key.distance ? "far" : "near", key.countdown);
      const std::string text = plan.Script();
      if (!WriteOut(o.plans + name, [&](std::FILE* f) { std::fputs(text.c_str(), f); })) return 1;
    }
  }
  if (!o.png.empty()) {
    HeatMap map;
    for (const Bike& b : mx.bikes) map.bikeClass.push_back(b.cls);
    map.className = {"OPEN", "ORIGINAL", "2-STROKE", "2-VALVE"};
    map.columns = static_cast<int>(mx.distances.size());
    // Panels are added difficulty by difficulty, with the distances side by side, in keeping with
    // `columns` being the number of distances.
    for (std::size_t d = 0; d < mx.difficulties.size(); ++d)
      for (std::size_t x = 0; x < mx.distances.size(); ++x) {
        HeatPanel panel;
        const int diff = mx.difficulties[d];
        panel.title = std::string(diff == 3 ? "DIFFICULTY 3" : diff == 2 ? "HARD"
                                                         : diff == 1     ? "MEDIUM"
                                                                         : "EASY") +
                      (mx.distances[x] ? "  402 M" : "  201 M");
        // Player in the outer loop and opponent in the inner one, which gives bikes x bikes rates
        // per panel.
        for (std::size_t p = 0; p < mx.bikes.size(); ++p)
          for (std::size_t q = 0; q < mx.bikes.size(); ++q)
            panel.rate.push_back(mx.At(p, q, d, x).WinRate());
        map.panels.push_back(std::move(panel));
      }
    if (!WriteHeatMap(map, o.png, error)) {
      std::fprintf(stderr, "dragbike sim: --png: %s\n", engine::Printable(error).c_str());
      return 1;
    }
  }

  // Summary.
  std::printf("\nMatrix: %zu races in %.1f s on %d threads: %.0f races/s, %.0f race-seconds/s "
              "(%.0f per thread)\n",
              results.size(), seconds, jobs, static_cast<double>(results.size()) / seconds,
              raceSeconds / seconds, raceSeconds / seconds / jobs);
  // Empty when a bot rides and the ladder is off, as no search was needed then.
  if (!plans.empty()) {
    int played = 0, misses = 0, missing = 0;
    for (const auto& [k, p] : plans) {
      played += p.candidatesPlayed;
      misses += p.modelMisses;
      missing += !p.found;
    }
    std::printf("Best play: %zu searches (bike, distance, countdown) in %.1f s; %d candidate runs "
                "played in the race scene, %d where the search's copy of the rules was off%s\n",
                plans.size(), searchSeconds, played, misses,
                missing ? (", " + std::to_string(missing) + " without a legal run").c_str() : "");
  }
  {
    // The flags are added up as 0 or 1. These totals cover the matrix alone; the ladder's races
    // are not in them.
    int wins = 0, falseStarts = 0, undecided = 0;
    for (const auto& r : results) {
      wins += r.playerWon;
      falseStarts += r.falseStart;
      undecided += !r.decided;
    }
    std::printf("Player wins %d of %zu (%.1f %%); false starts %d; undecided %d\n", wins,
                results.size(), 100.0 * wins / static_cast<double>(results.size()), falseStarts,
                undecided);
  }
  std::printf("\nMean win rate of the player (%s) by difficulty and distance:\n", rider.c_str());
  for (std::size_t d = 0; d < mx.difficulties.size(); ++d) {
    std::printf("  difficulty %d (%s):", mx.difficulties[d], kDifficulty[mx.difficulties[d]]);
    for (std::size_t x = 0; x < mx.distances.size(); ++x) {
      // Averages the rates of all pairs with equal weight, mirror matches included.
      std::vector<double> all;
      for (std::size_t p = 0; p < mx.bikes.size(); ++p)
        for (std::size_t q = 0; q < mx.bikes.size(); ++q) all.push_back(mx.At(p, q, d, x).WinRate());
      std::printf("  %s %5.1f %%", mx.distances[x] ? "402 m" : "201 m", 100 * Mean(all));
    }
    std::printf("\n");
  }
  PrintTrend(mx, rider.c_str());
  PrintDominance(mx);
  // The ladder's bot rides with o.skill even when best play rode the matrix.
  if (!ladder.empty()) PrintLadder(ladder, o.skill, o.seeds);
  return 0;
}

static CommandRegistration simCommand("sim", "balance simulator: every bike against every bike",
                                      &RunSimCommand);

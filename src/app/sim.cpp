/*
 * Runs headless races and spreads many of them over threads. SimScene builds a private store and
 * game for one race, and RunSimRace steps that game tick by tick, with the rider as input and an
 * observer copying times and speeds into the result. ParallelRaces hands out race indices to its
 * workers while a watcher thread draws progress. The one counter declared here that all races
 * share is gRaceMillis, which feeds the displayed rate and no result.
 */
#include "app/sim.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "app/driver.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "race/AIcontroller.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "race/TimeSlip.h"
#include "session/session.h"

namespace {

std::atomic<long long> gRaceMillis{0};  // simulated game time, ms, for the rate shown

bool Shown(engine::GameObject* o) { return o && o->activeSelf(); }

}  // namespace

// Member order matters: the game is built from the store, log and adverts, so it is declared last,
// which constructs it after them and destroys it before them.
struct SimScene::Parts {
  explicit Parts(std::uint64_t seed) : game(store, log, adverts, seed) {}
  engine::MemorySettingsStore store;
  engine::NullLog log;  // "Option Sended" and the like: a sweep has no use for them
  engine::NoAdverts adverts;
  engine::Game game;
};

// The order is fixed: scenes are registered and the store is preset before LoadScene, so the scene
// finds its bikes, distance and mode already in place. The trace sink is also set first, so it is
// there during the load.
SimScene::SimScene(const SimRace& race, engine::TraceSink* trace)
    : parts_(std::make_unique<Parts>(race.seed)) {
  engine::Game& game = parts_->game;
  RegisterHeadlessScenes(game);
  RunOptions o;
  o.seed = race.seed;
  o.playerClass = race.playerClass;
  o.playerBike = race.playerBike;
  o.opponentClass = race.opponentClass;
  o.opponentBike = race.opponentBike;
  o.difficulty = race.difficulty;
  o.distance = race.distance;
  o.mode = race.mode;
  o.tuning = race.tuning;
  PresetStore(parts_->store, o);
  game.SetTrace(trace);
  game.LoadScene("2k");
}

// Shutdown runs while the store, log and adverts still exist; parts_ is freed only after this
// body.
SimScene::~SimScene() { parts_->game.Shutdown(); }

engine::Game& SimScene::game() { return parts_->game; }

// Returns the default result, with NAN times and zero ticks, when the scene or one of its two
// controllers is missing. Otherwise the loop ends at the time limit, on a scene change, or once
// the needed finishes are recorded.
SimRaceResult RunSimRace(const SimRace& race, const SimRider& rider, double limitSeconds,
                         engine::TraceSink* trace) {
  SimScene sim(race, trace);
  engine::Game& game = sim.game();
  SimRaceResult r;
  engine::Scene* scene = game.scene();
  auto* gct = scene ? scene->FindComponent<GameConTroller>() : nullptr;
  if (!gct) return r;
  PlayerController* pc = gct->Player1_ctl;
  AIcontroller* ai = gct->AI_ctl;
  if (!pc || !ai) return r;
  // Caps the game time at one day, whatever limit the caller passes.
  const double limit = std::min(limitSeconds, 86400.0);
  bool playerIn = false, aiIn = false;
  int ticksIn = 0;  // ticks since the player's finish
  session::Session steps(game);
  session::InputFunction riding([&](engine::Game& g) {
    // After the result the slow motion would freeze the second bike short of
    // the line; the race itself is decided by then.
    if (GameConTroller::DaCoKetQua) g.time().setTimeScale(1);
    rider(g);
    return true;
  });
  session::ObserverFunction timing([&](engine::Game&) {
    // Copied once, at the first tick that sees the countdown running, so a later change of
    // ThoiGianDemNguoc does not alter the result.
    if (r.countdown == 0 && gct->BatDauDemNguoc) r.countdown = gct->ThoiGianDemNguoc;
    // The same sums the driver makes from the contact times.
    if (!playerIn && pc->CanDich) {
      playerIn = true;
      // If the race clock is not running at the crossing, the time stays NAN, though the finish
      // and the trap speed still count.
      if (GameConTroller::BatDauDem) r.playerTime = static_cast<float>(gct->RaceClock());
      r.playerTrap = pc->TocDoHienTai + pc->TocDoAo;
    }
    if (!aiIn && ai->CanDich) {
      aiIn = true;
      if (GameConTroller::BatDauDem) r.aiTime = static_cast<float>(gct->RaceClock());
      r.aiTrap = ai->TocDoHienTai;
    }
    // The slip's mark can lie a tick past the line's box.
    if (TimeSlip* slip = gct->timeSlip; slip && playerIn && std::isnan(r.playerEt))
      if (const std::optional<double> et = RaceEt(slip->player(), slip->far())) r.playerEt = *et;
    if (playerIn) ++ticksIn;
  });
  steps.AddInput(riding);
  steps.AddObserver(timing);
  r.ticks = steps.RunWhile([&](engine::Game& g) {
    // The slip gets a grace period of 120 ticks after the player's finish; without that bound a
    // slip that never yields a time would hold the race until the limit.
    const bool etDone = !gct->timeSlip || !std::isnan(r.playerEt) || ticksIn > 120;
    // The scene pointer is compared because gct, pc and ai were looked up in that scene. In mode 1
    // the opponent's finish is not awaited.
    return g.scene() == scene && g.time().unscaledTime() < limit &&
           !(playerIn && etDone && (aiIn || race.mode == 1));
  });
  r.decided = GameConTroller::DaCoKetQua;
  r.falseStart = gct->DeBaLoi;
  r.playerWon = r.decided && Shown(gct->WIN_UI);
  r.gameSeconds = game.time().unscaledTime();
  // Relaxed order is enough, as the counter only feeds a display and guards no other data.
  gRaceMillis.fetch_add(static_cast<long long>(r.gameSeconds * 1000), std::memory_order_relaxed);
  return r;
}

// Plays only the first few ticks of a race with default bikes. The loop stops as soon as the
// countdown starts, or after four ticks, in which case the answer is 0.
int CountdownOfSeed(std::uint64_t seed, int mode) {
  SimRace race;
  race.seed = seed;
  race.mode = mode;
  SimScene sim(race);
  engine::Game& game = sim.game();
  auto* gct = game.scene()->FindComponent<GameConTroller>();
  engine::GameObject* clutch = game.scene()->Find("clutch");
  // The bot's and the plans' clutch: pressed in the scene's second tick.
  session::Session steps(game);
  session::InputFunction press([&](engine::Game& g) {
    if (steps.ticks() == 1) g.PressControl(*clutch);
    return true;
  });
  steps.AddInput(press);
  steps.RunWhile([&](engine::Game&) {
    return gct && clutch && !gct->BatDauDemNguoc && steps.ticks() < 4;
  });
  return gct && gct->BatDauDemNguoc ? gct->ThoiGianDemNguoc : 0;
}

// An empty list gives n = 0 and NAN elsewhere; one value gives a mean, min and max but no spread.
// For 2, 4, 6 the mean is 4, the squares sum to 8, and sd is sqrt(8 / 2) = 2.
Stat Summarise(const std::vector<double>& values) {
  Stat s;
  double sum = 0;
  for (double v : values) sum += v;
  s.n = static_cast<int>(values.size());
  if (s.n == 0) return s;
  s.mean = sum / s.n;
  s.min = *std::min_element(values.begin(), values.end());
  s.max = *std::max_element(values.begin(), values.end());
  if (s.n < 2) return s;
  double sq = 0;
  for (double v : values) sq += (v - s.mean) * (v - s.mean);
  s.sd = std::sqrt(sq / (s.n - 1));
  return s;
}

int DefaultJobs() {
  // The cores this process may run on (taskset, cgroups), not all the machine has.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  // The standard lets hardware_concurrency return 0 when the count is unknown, hence the fallback
  // to one job.
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

void CountRaceSeconds(double seconds) {
  gRaceMillis.fetch_add(static_cast<long long>(seconds * 1000), std::memory_order_relaxed);
}

namespace {

std::string Clock(double seconds) {
  // Written as a negated test so that NAN also lands here, along with the -1 used for an unknown
  // time left. 359999 s is 99:59:59; 3725 s prints as 1:02:05.
  if (!(seconds >= 0) || seconds > 359999) return "--:--";
  const long s = std::lround(seconds);
  char buf[48];
  if (s >= 3600)
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  else
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

void ShowProgress(std::FILE* out, bool tty, const char* what, std::size_t done, std::size_t total,
                  double elapsed, long long raceMillis, int jobs) {
  const double rate = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
  const double left = rate > 0 ? static_cast<double>(total - done) / rate : -1;
  const double raceRate = elapsed > 0 ? static_cast<double>(raceMillis) / 1000 / elapsed : 0;
  constexpr int kWidth = 30;
  // Multiplies before dividing, since integer division first would give 0 until the end: 50 of 200
  // is 1500 / 200, so 7 marks. A total of zero shows a full bar.
  const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
  char bar[kWidth + 1];
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = 0;
  // On a terminal the carriage return restarts the line and the closing escape erases what a
  // longer earlier line left behind.
  std::fprintf(out, "%s%s [%s] %zu/%zu  %.0f/s  %.0f race-s/s per core  left %s%s",
               tty ? "\r" : "", what, bar, done, total, rate, raceRate / std::max(1, jobs),
               Clock(left).c_str(), tty ? "\033[K" : "\n");
  std::fflush(out);
}

}  // namespace

void ParallelRaces(std::size_t count, int jobs, const std::function<void(std::size_t)>& fn,
                   std::FILE* progress, const char* what) {
  // Never more threads than races, and at least one: 8 jobs for 3 races become 3.
  jobs = std::max(1, std::min<int>(jobs, static_cast<int>(std::max<std::size_t>(count, 1))));
  std::atomic<std::size_t> next{0}, done{0};
  constexpr std::size_t kChunk = 8;
  auto work = [&] {
    for (;;) {
      // Each fetch_add claims a block no other worker can get. With 20 races the blocks are 0-7,
      // 8-15 and 16-19, and the next claim starts at 24 and returns.
      const std::size_t first = next.fetch_add(kChunk);
      if (first >= count) return;
      const std::size_t last = std::min(count, first + kChunk);
      for (std::size_t i = first; i < last; ++i) {
        fn(i);
        done.fetch_add(1, std::memory_order_relaxed);
      }
    }
  };
  const auto start = std::chrono::steady_clock::now();
  // The counter is never reset, so the rate is taken from the difference to this starting value.
  const long long millis0 = gRaceMillis.load();
  std::vector<std::thread> threads;
  // Starts at 1 because the calling thread is a worker too, through the work() call below.
  for (int j = 1; j < jobs; ++j) threads.emplace_back(work);
  std::thread watcher;
  std::atomic<bool> finished{false};
  if (progress) {
    const bool tty = isatty(fileno(progress));
    watcher = std::thread([&, tty] {
      auto lastLine = std::chrono::steady_clock::now();
      while (!finished.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto now = std::chrono::steady_clock::now();
        // A terminal gets a bar redrawn in place; a log gets a line every 10 s.
        if (!tty && now - lastLine < std::chrono::seconds(10)) continue;
        lastLine = now;
        // The work may have ended during the sleep; the closing line is then left to the caller's
        // thread.
        if (finished.load()) break;
        ShowProgress(progress, tty, what, done.load(), count,
                     std::chrono::duration<double>(now - start).count(),
                     gRaceMillis.load() - millis0, jobs);
      }
    });
  }
  work();
  for (auto& t : threads) t.join();
  finished = true;
  // Joined before the final line is printed, so two threads never draw at once. The wait can last
  // as long as one 200 ms sleep.
  if (watcher.joinable()) watcher.join();
  if (progress) {
    const bool tty = isatty(fileno(progress));
    ShowProgress(progress, tty, what, done.load(), count,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                 gRaceMillis.load() - millis0, jobs);
    if (tty) std::fputc('\n', progress);
  }
}

// No heap allocation in any frame step of the race once the scene is loaded
// and has taken its first tick: every allocation of the process is counted
// (operator new, malloc and the rest, from any library), nothing excluded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/heap_counter.h"
#include "engine/gui.h"
#include "presentation/GhostRider.h"
#include "race/race_rig.h"
#include "session/ghost_run.h"

using race_rig::RaceSetup;
using race_rig::Rig;

namespace {

// Counts trace events without allocating, so the trace path is measured too.
class CountingSink : public engine::TraceSink {
 public:
  void Emit(std::string_view event, std::initializer_list<engine::TraceField> fields,
            std::string_view) override {
    ++events;
    if (event != "puff") return;
    for (const auto& f : fields)
      if (std::string_view(f.key) == "action" && f.s == "made") ++puffs;
  }
  long long events = 0, puffs = 0;
};

// The race with its controls resolved up front; every tick it runs counts.
struct CountedRace {
  Rig rig;
  CountingSink sink;
  engine::GameObject *clutch = nullptr, *throttle = nullptr, *shift = nullptr;
  long long allocations = 0;
  int ticks = 0;

  explicit CountedRace(const RaceSetup& s) {
    rig.Preset(s);
    rig.game.SetTrace(&sink);  // the rig's recorder would allocate
    rig.Load();                // the scene load and its first tick are not counted
    clutch = &rig.Obj("clutch");
    throttle = &rig.Obj("throttle");
    shift = &rig.Obj("shift");
  }
  void Tick() {
    const long long before = heap_counter::Allocations();
    rig.game.Tick();
    allocations += heap_counter::Allocations() - before;
    ++ticks;
  }
  // Ticks `seconds` of unscaled time; `each` queues control events first.
  template <class F>
  void Run(double seconds, F each) {
    const double end = rig.game.time().unscaledTime() + seconds - 1e-9;
    while (rig.game.time().unscaledTime() < end) {
      each();
      Tick();
    }
  }
  void Run(double seconds) {
    Run(seconds, [] {});
  }
  long long Phase(double seconds) {
    const long long before = allocations;
    Run(seconds);
    return allocations - before;
  }
};

}  // namespace

TEST(raceAllocation, NoneInAnyTickOfAWholeRaceAfterTheFirst) {
  for (int mode : {0, 2}) {  // a race, and a championship win (the level board)
    SCOPED_TRACE(mode == 0 ? "race" : "championship");
    RaceSetup s;
    s.mode = mode;
    s.difficulty = 2;  // the opponent shifts quickly: many timed calls
    if (mode == 2) s.aiBike = 0;  // one the player beats, so the board shows
    CountedRace r(s);
    PlayerController& p = r.rig.player();
    engine::Game& g = r.rig.game;

    EXPECT_EQ(r.Phase(0.5), 0) << "standing";
    // Countdown: the clutch starts the countdown routine; the throttle is
    // blipped as fast as hands can (a puff every other tick, each fading for
    // most of a second), then held and let go.
    g.PressControl(*r.clutch);
    int k = 0;
    const long long before = r.allocations;
    r.Run(1.0, [&] {
      if (k++ % 2 == 0)
        g.PressControl(*r.throttle);
      else
        g.ReleaseControl(*r.throttle);
    });
    g.ReleaseControl(*r.throttle);
    g.PressControl(*r.throttle);
    r.Run(0.8);
    g.ReleaseControl(*r.throttle);
    r.Run(0.5);
    EXPECT_EQ(r.allocations - before, 0) << "countdown";
    EXPECT_GT(r.sink.puffs, 40) << "the blips made puffs";

    // Go lamp, launch, racing with the shift control, the finish, slow motion,
    // the result labels and the engine sounds going.
    const long long racing = r.allocations;
    while (!GameConTroller::BatDauDem && r.ticks < 20 * 120) r.Tick();
    r.Run(0.15);
    g.ReleaseControl(*r.clutch);
    while (!GameConTroller::DaCoKetQua && r.ticks < 200 * 120) {
      if (r.shift->activeSelf() && !r.shift->GetComponent<engine::Button>()->pressed())
        g.PressControl(*r.shift);
      else if (p.PhanTramTocDoHienTai >= 86)
        g.ReleaseControl(*r.shift);
      r.Tick();
    }
    ASSERT_TRUE(GameConTroller::DaCoKetQua);
    EXPECT_GE(p.CapSoHienTai, 3);
    r.Run(3);
    if (mode == 2) {
      // From level 0 the win unlocks two bikes, named under the new level.
      EXPECT_TRUE(r.rig.Shown("LevelBoard"));
      EXPECT_EQ(r.rig.TextOf("UnlockedText"), "UNLOCKED: Original 3, Original 4");
    }
    EXPECT_EQ(r.allocations - racing, 0) << "racing to the result and past it";
    EXPECT_EQ(r.allocations, 0) << "over " << r.ticks << " ticks";
    EXPECT_GT(r.sink.events, 100);
  }
}

// A best run riding along as the ghost: its track is given at the load, and
// the race past it, the gap labels at each mark included, asks for nothing.
TEST(raceAllocation, NoneWithAGhostRiding) {
  GhostTrack ghost;
  {
    Rig best;
    GhostRun run;
    std::string error;
    ASSERT_TRUE(ReplayGhost(race_rig::RecordRace(best, RaceSetup{}, 0.1), run, error)) << error;
    ghost = std::move(run.track);
  }
  CountedRace r(RaceSetup{});
  ASSERT_TRUE(RideGhost(r.rig.scene(), ghost));
  const GhostRider& g = *r.rig.scene().FindComponent<GhostRider>();
  r.rig.AutoShift(86);
  r.rig.GoodLaunch(false, 0.3);  // its ticks are the rig's: not counted
  const long long before = r.allocations;
  const int from = r.ticks;
  while (!GameConTroller::DaCoKetQua && r.ticks < from + 60 * 120) {
    r.rig.each();
    r.Tick();
  }
  for (int i = 0; i < 3 * 120; ++i) r.Tick();
  EXPECT_TRUE(g.gap(GhostRider::k60ft) && g.gap(GhostRider::kEighth)) << "the labels were shown";
  EXPECT_EQ(r.allocations - before, 0) << "over " << r.ticks - from << " ticks";
}

// The frame-time overlay is drawn every frame of the race.
TEST(raceAllocation, NoneWhenTheOverlayIsDrawn) {
  class NullGui : public engine::Gui {
   public:
    int ScreenWidth() const override { return 1920; }
    int ScreenHeight() const override { return 1080; }
    void Label(engine::GuiRect, std::string_view text, const engine::GuiStyle&) override {
      if (!text.empty()) ++labels;
    }
    int labels = 0;
  };
  Rig rig;
  rig.Start(RaceSetup{});
  rig.game.SetTrace(nullptr);
  NullGui gui;
  rig.Tick();
  rig.game.DrawGui(gui);  // first draw sizes the text buffer
  const long long before = heap_counter::Allocations();
  for (int i = 0; i < 240; ++i) {
    rig.Tick();
    rig.game.DrawGui(gui);
  }
  EXPECT_EQ(heap_counter::Allocations() - before, 0);
  EXPECT_EQ(gui.labels, 241);
}

// The zeros above mean something only if the counter sees every way memory
// is asked for.
TEST(raceAllocation, TheCounterSeesEveryKindOfAllocation) {
  auto keep = [](void* p) { asm volatile("" : : "r"(p) : "memory"); };
  struct Case {
    const char* what;
    void (*allocate)(void (*keep)(void*));
  } cases[] = {
      {"new", [](void (*k)(void*)) { int* p = new int(1); k(p); delete p; }},
      {"new[]", [](void (*k)(void*)) { char* p = new char[64]; k(p); delete[] p; }},
      {"malloc", [](void (*k)(void*)) { void* p = std::malloc(24); k(p); std::free(p); }},
      {"calloc", [](void (*k)(void*)) { void* p = std::calloc(3, 8); k(p); std::free(p); }},
      {"realloc", [](void (*k)(void*)) { void* p = std::realloc(nullptr, 40); k(p); std::free(p); }},
      {"string", [](void (*k)(void*)) { std::string s(100, 'x'); k(s.data()); }},
  };
  for (const Case& c : cases) {
    const long long before = heap_counter::Allocations();
    c.allocate(keep);
    EXPECT_GE(heap_counter::Allocations() - before, 1) << c.what;
  }
}

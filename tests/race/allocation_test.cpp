// No heap allocation in the race's frame steps and speed steps once the scene
// is built: every operator new of this test binary is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/gui.h"
#include "race/race_rig.h"

namespace {
std::atomic<long long> gNews{0};

void* Allocate(std::size_t n) {
  gNews.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  gNews.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  gNews.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using race_rig::RaceSetup;
using race_rig::Rig;

namespace {

// Counts, without allocating, the trace events that may allocate:
// an exhaust puff copied from its template when a blip starts.
class OneOffCounter : public engine::TraceSink {
 public:
  void Emit(std::string_view event, std::initializer_list<engine::TraceField> fields,
            std::string_view) override {
    if (event != "puff") return;
    for (const auto& f : fields)
      if (std::string_view(f.key) == "action" && f.s == "made") ++puffs;
  }
  long long puffs = 0;
};

// Steps `seconds` one tick at a time; returns the allocations made in ticks
// that had no one-off event, and counts the ticks.
struct Window {
  long long stray = 0;  // allocations in ticks without a one-off event
  int ticks = 0;
  int eventTicks = 0;
};

Window Watch(Rig& rig, OneOffCounter& events, double seconds) {
  Window w;
  const double end = rig.game.time().unscaledTime() + seconds - 1e-9;
  while (rig.game.time().unscaledTime() < end) {
    const long long news = gNews.load();
    const long long puffs = events.puffs;
    rig.Tick();
    ++w.ticks;
    if (events.puffs != puffs)
      ++w.eventTicks;
    else
      w.stray += gNews.load() - news;
  }
  return w;
}

}  // namespace

TEST(raceAllocation, NoneInFrameStepsOrSpeedStepsOfAWholeRace) {
  Rig rig;
  RaceSetup s;
  s.difficulty = 2;  // the opponent shifts quickly: many timed calls
  rig.Start(s);
  OneOffCounter events;
  rig.game.SetTrace(&events);  // the recorder itself would allocate
  PlayerController& p = rig.player();
  AIcontroller& ai = rig.ai();

  Window standing = Watch(rig, events, 0.5);
  EXPECT_EQ(standing.stray, 0) << "standing";

  // Countdown with the throttle worked: revs, launch charge, opponent blips,
  // lamps. The clutch press starts the countdown routine (one-off).
  rig.Press("clutch");
  rig.Tick();
  rig.Press("throttle");
  Window held = Watch(rig, events, 0.8);
  rig.Release("throttle");
  Window released = Watch(rig, events, 0.8);
  EXPECT_EQ(held.stray, 0) << "throttle held";
  EXPECT_EQ(released.stray, 0) << "throttle released";
  EXPECT_LT(held.eventTicks + released.eventTicks, 10) << "puffs come per blip, not per frame";

  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 6));
  rig.Release("clutch");
  rig.Run(0.6);  // go lamp timer and both launches are one-off events

  // Racing: frame steps, speed steps of both bikes, the opponent's shifts and
  // the player's shift control, until just before the first finish.
  Window racing;
  int windows = 0;
  while (!p.CanDich && !ai.CanDich && windows < 400) {
    rig.Press("shift");
    Window w = Watch(rig, events, 0.2);
    rig.Release("shift");
    Window shift = Watch(rig, events, 1.0 / 120);
    racing.stray += w.stray + shift.stray;
    racing.ticks += w.ticks + shift.ticks;
    ++windows;
  }
  EXPECT_GT(racing.ticks, 300);
  EXPECT_GE(p.CapSoHienTai, 3);
  EXPECT_GE(ai.CapSoHienTai, 3);
  EXPECT_EQ(racing.stray, 0) << "while racing";

  // After the result: the bikes run on in slow motion.
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::DaCoKetQua; }, 20));
  rig.Run(1.5);  // the result labels and the sound-set removal are one-off
  EXPECT_EQ(Watch(rig, events, 2).stray, 0) << "past the finish";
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
  const long long before = gNews.load();
  for (int i = 0; i < 240; ++i) {
    rig.Tick();
    rig.game.DrawGui(gui);
  }
  EXPECT_EQ(gNews.load() - before, 0);
  EXPECT_EQ(gui.labels, 241);
}

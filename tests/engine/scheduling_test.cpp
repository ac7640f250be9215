// Timed calls, repeating calls and routines on scaled game time.
#include <gtest/gtest.h>

#include <vector>

#include "common/game_fixture.h"
#include "engine/scene.h"

namespace {

// Checks when delayed calls, repeating calls and coroutine routines run as game time is scaled,
// paused or stepped coarsely. Small components note the time or frame of each call, and the tests
// compare those notes with the expected moments. Calls land on ticks, so most time checks allow
// one tick of 1/120 s. Scheduling happens between ticks, except in the last test, where a
// component schedules from its own Update.
struct Recorder : engine::Component {
  std::vector<double> fired;  // game time of each call
  void Mark() { fired.push_back(time().time()); }
};

// Game time is real time multiplied by scale: at 0.5, 1.9 s give 0.95 and the call is still
// waiting, while 2.1 s give 1.05 and it has run. At scale 0 it never comes due.
struct TimeScaleCase {
  float scale;
  double realSeconds;
  size_t expectedCalls;  // of a call due 1 s of game time from now
};

class TimedCallScale : public ::testing::TestWithParam<TimeScaleCase> {};

TEST_P(TimedCallScale, OneSecondCallRunsAfterOneSecondOfScaledTime) {
  const auto& c = GetParam();
  testing_support::HeadlessGame h;
  Recorder* rec = nullptr;
  h.Load("s", [&](engine::Scene& s) { rec = &s.CreateObject("o").AddComponent<Recorder>(); });
  h.Ticks(1);
  h.game.time().setTimeScale(c.scale);
  rec->Invoke<&Recorder::Mark>("Mark", 1.0f);
  h.Seconds(c.realSeconds);
  EXPECT_EQ(rec->fired.size(), c.expectedCalls);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimedCallScale,
                         ::testing::Values(TimeScaleCase{1.0f, 0.99, 0}, TimeScaleCase{1.0f, 1.01, 1},
                                           TimeScaleCase{0.5f, 1.9, 0}, TimeScaleCase{0.5f, 2.1, 1},
                                           TimeScaleCase{0.0f, 50.0, 0}));

TEST(TimedCalls, RepeatingCallKeepsItsCadenceAndCatchesUpOnLongTicks) {
  testing_support::HeadlessGame h;
  Recorder* rec = nullptr;
  h.Load("s", [&](engine::Scene& s) { rec = &s.CreateObject("o").AddComponent<Recorder>(); });
  h.Ticks(1);
  double start = h.Now();
  rec->InvokeRepeating<&Recorder::Mark>("Mark", 0.0f, 0.1f);
  h.Seconds(1.0);
  ASSERT_GE(rec->fired.size(), 10u);
  EXPECT_NEAR(rec->fired[0] - start, 1.0 / 120, 1e-9) << "scheduled during a tick: runs next tick";
  // Each call may land up to a tick off its due moment, but the error must not build up over the
  // series.
  for (size_t i = 1; i < rec->fired.size(); ++i)
    EXPECT_NEAR(rec->fired[i] - rec->fired[i - 1], 0.1, 1.0 / 120 + 1e-9);

  // A 0.35 s tick runs every step that fell due inside it, each at its own turn.
  rec->fired.clear();
  double before = h.Now();
  h.game.time().setTick(0.35);
  h.Ticks(1);
  EXPECT_GE(rec->fired.size(), 3u);
  // A span of 0.35 s holds three or four steps of 0.1 s, depending on where the last one fell.
  EXPECT_LE(rec->fired.size(), 4u);
  EXPECT_GT(h.Now() - before, 0.1 * static_cast<double>(rec->fired.size() - 1));
}

TEST(TimedCalls, CancelAndDestroyStopPendingCalls) {
  testing_support::HeadlessGame h;
  Recorder* a = nullptr;
  Recorder* b = nullptr;
  engine::GameObject* bo = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    a = &s.CreateObject("a").AddComponent<Recorder>();
    bo = &s.CreateObject("b");
    b = &bo->AddComponent<Recorder>();
  });
  h.Ticks(1);
  a->InvokeRepeating<&Recorder::Mark>("Mark", 0.1f, 0.1f);
  EXPECT_TRUE(a->IsInvoking("Mark"));
  a->CancelInvoke("Mark");
  EXPECT_FALSE(a->IsInvoking("Mark"));
  b->Invoke<&Recorder::Mark>("Mark", 0.1f);
  // The call is still 0.1 s away when its object goes, and the half second that follows would
  // reach it.
  h.scene().Destroy(bo);
  h.Seconds(0.5);
  EXPECT_TRUE(a->fired.empty());
  EXPECT_FALSE(bo->alive());
}

// Run(n) logs n down to 0 with a 0.35 s wait after each number but the last, so it leaves n + 1
// entries and ends 0.35 * n seconds after it starts. It resumes into its component, which must
// still be alive then.
struct Countdown : engine::Component {
  std::vector<std::pair<int, double>> shown;
  engine::Routine Run(int n) {
    while (n > 0) {
      shown.emplace_back(n, time().time());
      co_await engine::WaitSeconds{0.35f};
      --n;
    }
    shown.emplace_back(0, time().time());
  }
};

TEST(Routines, WaitOnScaledTimeAndFreezeWhilePaused) {
  testing_support::HeadlessGame h;
  Countdown* c = nullptr;
  h.Load("s", [&](engine::Scene& s) { c = &s.CreateObject("o").AddComponent<Countdown>(); });
  h.Ticks(1);
  double start = h.Now();
  c->StartRoutine(c->Run(3));
  ASSERT_EQ(c->shown.size(), 1u) << "runs at once up to its first wait";
  h.Seconds(0.5);
  h.game.time().setTimeScale(0);
  h.Seconds(10);
  // The entry for 2 came at 0.35 s and the next is due at 0.70; with the clock stopped at 0.5, ten
  // real seconds must not bring it closer.
  EXPECT_EQ(c->shown.size(), 2u);
  h.game.time().setTimeScale(1);
  h.Seconds(1);
  ASSERT_EQ(c->shown.size(), 4u);
  EXPECT_EQ(c->shown.back().first, 0);
  // Three waits of 0.35 s in game time; the pause adds nothing.
  EXPECT_NEAR(c->shown.back().second - start, 1.05, 1.0 / 120 + 1e-9);
}

// Routine frames come from the thread's pool, topped up by every new scene:
// frames are reused, and the pool grows only past what it holds.
TEST(Routines, FramesComeFromAPoolMadeWithTheScene) {
  engine::FramePool& pool = engine::FramePool::Local();
  testing_support::HeadlessGame h;
  Countdown* c = nullptr;
  h.Load("s", [&](engine::Scene& s) { c = &s.CreateObject("o").AddComponent<Countdown>(); });
  h.Ticks(1);
  // Read after the load has topped up the pool, and not written as a number, because the pool
  // belongs to the thread and may have grown in earlier tests.
  const size_t made = pool.blocks();
  ASSERT_GE(pool.spare(), 8u) << "the scene reserved room for its routines";
  for (size_t i = 0; i < 3 * made; ++i) {
    c->StartRoutine(c->Run(1));
    // Longer than the single 0.35 s wait, so each routine ends and hands its frame back before the
    // next one starts.
    h.Seconds(0.4);
  }
  EXPECT_EQ(pool.blocks(), made) << "one at a time: the same frames again";
  for (size_t i = 0; i < made + 2; ++i) c->StartRoutine(c->Run(2));
  EXPECT_EQ(pool.blocks(), made + 2) << "more at once than it held";
  EXPECT_EQ(pool.spare(), 0u);
  h.Seconds(1);
  EXPECT_EQ(pool.spare(), made + 2) << "every frame back";
  // Run(1) leaves 2 entries and Run(2) leaves 3: with 8 blocks made, 24 * 2 + 10 * 3 = 78.
  EXPECT_EQ(c->shown.size(), 3 * made * 2 + (made + 2) * 3);
}

TEST(Routines, DieWithTheirComponent) {
  testing_support::HeadlessGame h;
  Countdown* c = nullptr;
  engine::GameObject* o = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    o = &s.CreateObject("o");
    c = &o->AddComponent<Countdown>();
  });
  h.Ticks(1);
  c->StartRoutine(c->Run(5));
  h.scene().Destroy(o);
  // All five waits would be over after 1.75 s, so a surviving routine would have added entries by
  // now.
  h.Seconds(3);  // must not resume into a destroyed component (ASan would tell)
  EXPECT_EQ(c->shown.size(), 1u);
}

}  // namespace

namespace {

struct SelfScheduler : engine::Component {
  long long scheduledAt = -1, ranAt = -1, pulseAt = -1;
  void Update() override {
    // Schedules once only; without this each Update would overwrite scheduledAt and queue both
    // calls again.
    if (scheduledAt >= 0) return;
    scheduledAt = time().frameCount();
    Invoke<&SelfScheduler::Ran>("Ran", 0.0f);
    // As a float, 0.1 is slightly more than 0.1, and 12 ticks of 1/120 s add up to just 0.1. A
    // strict comparison would put the call off to the 13th tick.
    Invoke<&SelfScheduler::Pulse>("Pulse", 0.1f);
  }
  void Ran() { ranAt = time().frameCount(); }
  void Pulse() { pulseAt = time().frameCount(); }
};

TEST(TimedCalls, ScheduledDuringAFrameRunNextFrameAndFloatDelaysLandOnTheirTick) {
  testing_support::HeadlessGame h;
  SelfScheduler* s = nullptr;
  h.Load("s", [&](engine::Scene& sc) { s = &sc.CreateObject("o").AddComponent<SelfScheduler>(); });
  h.Ticks(20);
  EXPECT_EQ(s->ranAt, s->scheduledAt + 1);
  EXPECT_EQ(s->pulseAt, s->scheduledAt + 12) << "0.1f s is 12 ticks of 1/120 s, not 13";
}

}  // namespace

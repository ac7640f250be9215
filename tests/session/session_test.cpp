// The session's step: every source before the tick, in the order added, every
// observer after it; a source that stops the session stops it before a tick;
// a front end's frame runs the ticks its real time made due.
#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "engine/component.h"
#include "engine/scene.h"

namespace {

// Writes the tick it saw run into the shared log.
class TickCounter : public engine::Component {
 public:
  // Must be set before the first tick, because Update writes through it unchecked; Rig sets it as
  // it builds the scene.
  std::vector<std::string>* log = nullptr;
  void Update() override { log->push_back("tick " + std::to_string(time().frameCount())); }
};

// A one-object scene whose counter logs each tick into the same list the tests' sources and
// observers write to, so the list's order is the order of the calls.
struct Rig {
  Rig() {
    h.Load("s", [this](engine::Scene& s) {
      s.CreateObject("counter").AddComponent<TickCounter>().log = &log;
    });
  }
  testing_support::HeadlessGame h;
  std::vector<std::string> log;
};

}  // namespace

TEST(sessionStep, SourcesThenTheTickThenObserversInTheOrderAdded) {
  Rig r;
  session::Session s(r.h.game);
  session::InputFunction first([&](engine::Game&) {
    r.log.push_back("first");
    return true;
  });
  session::InputFunction second([&](engine::Game&) {
    r.log.push_back("second");
    return true;
  });
  session::ObserverFunction seen([&](engine::Game&) { r.log.push_back("seen"); });
  session::ObserverFunction alsoSeen([&](engine::Game&) { r.log.push_back("also seen"); });
  s.AddInput(first);
  s.AddInput(second);
  s.AddObserver(seen);
  s.AddObserver(alsoSeen);
  r.log.clear();
  ASSERT_TRUE(s.Step());
  ASSERT_TRUE(s.Step());
  // The tick entries are taken from the log itself, so this comparison fixes only their places,
  // third in each round of five; the two checks after it show that they are ticks and different
  // ones.
  const std::vector<std::string> want = {"first", "second", r.log[2], "seen", "also seen",
                                         "first", "second", r.log[7], "seen", "also seen"};
  EXPECT_EQ(r.log, want);
  EXPECT_EQ(r.log[2].rfind("tick ", 0), 0u);
  EXPECT_NE(r.log[2], r.log[7]) << "two ticks ran";
  EXPECT_EQ(s.ticks(), 2);
  s.RemoveObserver(seen);
  r.log.clear();
  s.Step();
  EXPECT_EQ(r.log.back(), "also seen");
  // Whole entries are compared, so "also seen" does not count as "seen".
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "seen"), 0);
}

TEST(sessionStep, ASourceThatStopsTheSessionStopsItBeforeATick) {
  Rig r;
  session::Session s(r.h.game);
  int asked = 0;
  // Asks one and two answer true and each lets a tick run; the third answers false, which leaves
  // two ticks and two "after" entries.
  session::InputFunction recording([&](engine::Game&) { return ++asked < 3; });
  session::ObserverFunction after([&](engine::Game&) { r.log.push_back("after"); });
  s.AddInput(recording);
  s.AddObserver(after);
  r.log.clear();
  // The condition never ends the run, so only the source can.
  const long long ran = s.RunWhile([](engine::Game&) { return true; });
  EXPECT_EQ(ran, 2) << "the third ask said stop";
  EXPECT_TRUE(s.stopped());
  EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "after"), 2);
  EXPECT_FALSE(s.Step()) << "a stopped session stays stopped";
  // Still three: the refused Step did not ask the source again.
  EXPECT_EQ(asked, 3);
}

TEST(sessionStep, RunWhileAsksBeforeEveryTick) {
  Rig r;
  session::Session s(r.h.game);
  // The condition sees frame counts 0 to 9 and lets ten ticks run, then sees 10 and ends the run.
  const long long ran =
      s.RunWhile([](engine::Game& g) { return g.time().frameCount() < 10; });
  EXPECT_EQ(ran, 10);
  EXPECT_EQ(r.h.game.time().frameCount(), 10);
  EXPECT_EQ(s.RunWhile([](engine::Game&) { return false; }), 0);
}

TEST(sessionStep, AFrameRunsTheTicksItsRealTimeMadeDue) {
  Rig r;
  session::Session s(r.h.game);
  const double tick = r.h.game.time().tick();
  // Time short of a tick carries over: 2.5 runs two and leaves 0.5, another 0.25 makes 0.75 with
  // none due, and 0.5 more makes 1.25, which runs one and leaves 0.25.
  EXPECT_EQ(s.Advance(tick * 2.5), 2);
  EXPECT_NEAR(s.alpha(), 0.5, 1e-9);
  EXPECT_EQ(s.Advance(tick * 0.25), 0);
  EXPECT_NEAR(s.alpha(), 0.75, 1e-9);
  EXPECT_EQ(s.Advance(tick * 0.5), 1);
  EXPECT_NEAR(s.alpha(), 0.25, 1e-9);
  EXPECT_EQ(s.Advance(5.0), session::Session::kMaxTicksPerFrame) << "a stall runs the cap";
  // The 3 is the two ticks and the one from the earlier frames.
  EXPECT_EQ(s.ticks(), 3 + session::Session::kMaxTicksPerFrame);
}

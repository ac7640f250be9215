// Riders: registration with their bikes, one parameter per operation, and the
// 0.1 s shift pulse.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "presentation/Character.h"
#include "presentation_fixture.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

namespace {

struct RiderScene {
  testing_support::HeadlessGame h;
  PlayerController* pct = nullptr;
  AIcontroller* act = nullptr;
  Character *playerRider = nullptr, *aiRider = nullptr;
  engine::Animator* ani = nullptr;
  pres_test::Driver* driver = nullptr;

  RiderScene() {
    pres_test::ResetRaceFlags();
    h.store.SetInt("SingleMode", 1);  // keep the opponent's ready pose out of the way
    h.Load("s", [&](engine::Scene& s) {
      auto rider = [&](engine::GameObject& bike, bool isPlayer) -> Character& {
        engine::GameObject& o = s.CreateObject("rider", &bike);
        Character::DeclareParameters(o.AddComponent<engine::Animator>());
        auto& c = o.AddComponent<Character>();
        c.ControlObject = &bike;
        c.IsPlayer = isPlayer;
        return c;
      };
      engine::GameObject& p = s.CreateObject("Player1");
      pct = &p.AddComponent<PlayerController>();
      pct->enabled = false;
      engine::GameObject& a = s.CreateObject("AI");
      act = &a.AddComponent<AIcontroller>();
      playerRider = &rider(p, true);
      aiRider = &rider(a, false);
      driver = &s.CreateObject("driver").AddComponent<pres_test::Driver>();
    });
    ani = playerRider->gameObject().GetComponent<engine::Animator>();
  }
};

TEST(presentationRider, RegistersWithItsOwnBikeWhenItStarts) {
  RiderScene t;  // a scene starts as it loads
  EXPECT_EQ(t.pct->CharHienTai, t.playerRider);
  EXPECT_EQ(t.act->CharHienTai, t.aiRider);
  EXPECT_EQ(t.playerRider->pct, t.pct);
  EXPECT_EQ(t.aiRider->AIct, t.act);
  EXPECT_EQ(t.playerRider->CharAni, t.ani);
}

TEST(presentationRider, WrongKindOfBikeLeavesTheRiderUnregistered) {
  testing_support::HeadlessGame h;
  AIcontroller* act = nullptr;
  Character* c = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    engine::GameObject& a = s.CreateObject("AI");
    act = &a.AddComponent<AIcontroller>();
    c = &s.CreateObject("rider", &a).AddComponent<Character>();  // no animator either
    c->ControlObject = &a;
    c->IsPlayer = true;
  });
  h.Ticks(1);
  EXPECT_EQ(c->pct, nullptr);
  EXPECT_EQ(act->CharHienTai, nullptr);
  c->DaSo();  // nothing to pose; no failure
  EXPECT_FALSE(c->IsNamXoe());
  h.Ticks(20);
}

TEST(presentationRider, EachOperationSetsItsParameter) {
  RiderScene t;
  t.h.Ticks(1);
  Character& c = *t.playerRider;
  c.SanSang();
  c.Xoc(1);
  EXPECT_TRUE(t.ani->GetBool("SanSang"));
  EXPECT_FLOAT_EQ(t.ani->GetFloat("Xoc"), 1);
  c.Xoc(0);
  EXPECT_FLOAT_EQ(t.ani->GetFloat("Xoc"), 0);
  EXPECT_FALSE(t.ani->GetBool("DeBa"));
  c.DeBa();
  EXPECT_TRUE(t.ani->GetBool("DeBa"));
  EXPECT_FALSE(t.ani->GetBool("QuaSo"));
  c.Chay();
  EXPECT_TRUE(t.ani->GetBool("QuaSo"));
  EXPECT_FALSE(c.IsNamXoe());
  c.NamXoe();
  EXPECT_TRUE(t.ani->GetBool("NamXoe"));
  EXPECT_TRUE(c.IsNamXoe());
  c.NgoiChay();
  EXPECT_FALSE(c.IsNamXoe());
  EXPECT_FALSE(t.ani->GetBool("DaSo"));
  // The opponent's rider is a separate animator.
  EXPECT_FALSE(t.aiRider->gameObject().GetComponent<engine::Animator>()->GetBool("DeBa"));
}

TEST(presentationRider, ShiftPulseFallsBackAfterATenthOfASecond) {
  RiderScene t;
  t.h.game.time().setTick(1.0 / 128);
  t.h.Ticks(1);
  // Frames of 1/128 s: 0.1 s is 12.8 frames. Two shifts 6 frames apart: the
  // first pulse's timed call clears the flag, 0.1 s after the first shift.
  int frame = 0;
  std::vector<bool> seen;
  t.driver->each = [&] {
    ++frame;
    if (frame == 1 || frame == 7) t.playerRider->DaSo();
  };
  for (int i = 0; i < 30; ++i) {
    t.h.Ticks(1);
    seen.push_back(t.ani->GetBool("DaSo"));
  }
  for (int i = 0; i < 30; ++i) {
    bool want = i < 13;  // set in frame 1, cleared by the timer in frame 14
    EXPECT_EQ(seen[static_cast<size_t>(i)], want) << "frame " << i + 1;
  }
  // The second pulse's call came and went too: one more shift pulses again.
  t.driver->each = nullptr;
  t.playerRider->DaSo();
  EXPECT_TRUE(t.ani->GetBool("DaSo"));
  t.h.Seconds(0.11);
  EXPECT_FALSE(t.ani->GetBool("DaSo"));
}

}  // namespace

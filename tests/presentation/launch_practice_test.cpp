// The launch practice: the start of the player's bike alone, told how it went
// (the verdict and the time to 60 ft), then the same start again; no advert
// counted, no level, no best, and the ways out count no advert either.
#include <gtest/gtest.h>

#include <string>

#include "data/Keys.h"
#include "engine/format.h"
#include "presentation/PracticeRun.h"
#include "race/TimeSlip.h"
#include "race/race_rig.h"

namespace {

using race_rig::RaceSetup;
using race_rig::Rig;

struct presentationLaunchPractice : ::testing::Test {
  Rig rig;
  void SetUp() override {
    rig.store.SetInt(Keys::ADcount, 3);
    rig.store.SetInt(Keys::PlayerLevel, 4);
    RaceSetup s;
    s.mode = GameConTroller::kLaunchPractice;
    s.playerBike = 0;
    rig.Start(s);
  }
  bool Shown(const char* name) { return rig.Obj(name).activeInHierarchy(); }
  std::string Text(const char* name) { return rig.Obj(name).GetComponent<engine::Text>()->text; }
};

TEST_F(presentationLaunchPractice, TellsTheStartAndItsSixtyFeetThenStartsAgain) {
  EXPECT_FALSE(Shown("AI")) << "no opponent";
  EXPECT_TRUE(Shown("PracticeTag"));
  const int loads = rig.game.sceneLoads();
  rig.ChargedLaunch(0.1);
  const TimeSlip& slip = *rig.scene().FindComponent<TimeSlip>();
  ASSERT_TRUE(rig.RunUntil([&] { return slip.player().t60ft_s.has_value(); }, 5));
  rig.Tick(2);
  EXPECT_EQ(rig.game.sceneLoads(), loads);
  EXPECT_TRUE(Shown("PracticeCard"));
  EXPECT_EQ(Text("PracticeCard_Verdict"), "LAUNCH 100 %");
  EXPECT_EQ(Text("PracticeCard_Time"), "18 m in " + engine::FormatF3(*slip.player().t60ft_s) + " s");
  EXPECT_FALSE(GameConTroller::DaCoKetQua) << "no finish, so no result and no best";
  // Again, a moment later, without an advert counted.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.game.sceneLoads() > loads; }, 4));
  rig.Tick();
  EXPECT_EQ(rig.game.scene()->name(), "2k");
  EXPECT_EQ(rig.store.GetInt(Keys::SingleMode), GameConTroller::kLaunchPractice);
  EXPECT_EQ(rig.store.GetInt(Keys::ADcount), 3);
  EXPECT_EQ(rig.store.GetInt(Keys::PlayerLevel), 4);
  EXPECT_FALSE(Shown("PracticeCard"));
  EXPECT_FALSE(Shown("AI"));
}

TEST_F(presentationLaunchPractice, AJumpedStartIsToldAndStartedAgain) {
  rig.GoodLaunch(true);
  ASSERT_TRUE(rig.RunUntil([&] { return Shown("PracticeCard"); }, 3));
  EXPECT_EQ(Text("PracticeCard_Verdict").rfind("FALSE START", 0), 0u);
  const int loads = rig.game.sceneLoads();
  ASSERT_TRUE(rig.RunUntil([&] { return rig.game.sceneLoads() > loads; }, 4));
  EXPECT_EQ(rig.store.GetInt(Keys::ADcount), 3);
}

// The pause's ways out leave a practice without counting an advert.
TEST_F(presentationLaunchPractice, LeavingCountsNoAdvert) {
  rig.Tap("pause");
  rig.Tap("pause_menu");
  rig.Tick();
  EXPECT_EQ(rig.game.scene()->name(), "MenuGame");
  EXPECT_EQ(rig.store.GetInt(Keys::ADcount), 3);
}

// A race is still a race: its restart counts the advert as the design has it.
TEST(presentationLaunchPracticeNot, ARaceStillCountsItsAdvert) {
  Rig rig;
  rig.store.SetInt(Keys::ADcount, 3);
  rig.Start(RaceSetup{});
  EXPECT_FALSE(rig.Obj("PracticeTag").activeInHierarchy());
  rig.gct().btn_Restart();
  rig.Tick();
  EXPECT_EQ(rig.store.GetInt(Keys::ADcount), 2);
}

}  // namespace

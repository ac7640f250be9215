// What teaches the launch: the verdict a moment after the clutch goes, from
// the launch's own revs and charge; and a jumped start told when it happens.
#include <gtest/gtest.h>

#include <string>

#include "presentation/LaunchVerdict.h"
#include "race/race_rig.h"

namespace {

using race_rig::RaceSetup;
using race_rig::Rig;

TEST(presentationLaunchVerdict, WordsFollowTheChargeAndTheRevs) {
  struct Case {
    float charge, peak;
    bool revved;
    float cost;
    bool pulled;
    const char* text;
    bool good;
  } cases[] = {
      {1, 3, true, 0.02f, false, "LAUNCH 100 %", true},
      {0.99f, 1, true, 0.1f, false, "LAUNCH 100 %", true},  // the least cost that is still clean
      {1, 3, true, 0.2f, false, "REVS HIGH: ease off before green", false},
      {1, 3, true, 0.4f, true, "REVS TOO HIGH: ease off before green", false},
      {0, 3, true, 0, false, "NO CHARGE: let go of the throttle later", false},  // drained
      {0, 0.4f, true, 0, false, "NO CHARGE: hold THROTTLE longer", false},       // a stab
      {0, 0, false, 0, false, "NO CHARGE: hold THROTTLE in the countdown", false},
      {0.63f, 2, true, 0, false, "CHARGE 63 %: let go of the throttle later", false},
      {0.63f, 0.63f, true, 0, false, "CHARGE 63 %: hold THROTTLE longer", false},
  };
  for (const Case& c : cases) {
    const LaunchVerdict::Words w = LaunchVerdict::Judge(c.charge, c.peak, c.revved, c.cost, c.pulled);
    EXPECT_EQ(std::string(w.text), c.text) << c.charge << " of " << c.peak;
    EXPECT_EQ(w.good, c.good) << c.text;
  }
}

// A race of the opponent's default bike with the player on Open 1 (the issue's
// bike: full 0.8 s after the throttle goes, none after 1.8 s).
struct presentationLaunch : ::testing::Test {
  Rig rig;
  void SetUp() override {
    RaceSetup s;
    s.playerBike = 0;
    rig.Start(s);
  }
  LaunchVerdict& verdict() { return *rig.scene().FindComponent<LaunchVerdict>(); }
  bool Shown(const char* name) { return rig.Obj(name).activeInHierarchy(); }
  std::string Text(const char* name) {
    return rig.Obj(name).GetComponent<engine::Text>()->text;
  }
  // Clutch held, throttle from the start until lamp `letGoAt` (0: never let go;
  // -1: never held), then the clutch goes `after` s past green.
  void Countdown(int letGoAt, double after = 0.1) {
    rig.Press("clutch");
    rig.Tick();
    if (letGoAt >= 0) rig.Press("throttle");
    if (letGoAt > 0) {
      ASSERT_TRUE(rig.RunUntil([&] { return rig.lights().Giayhientai() == letGoAt; }, 6));
      rig.Release("throttle");
    }
    ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 6));
    rig.Run(after);
    rig.Release("clutch");
    rig.Tick();
  }
};

TEST_F(presentationLaunch, LetGoTooEarlyTheChargeDrainsAndTheVerdictSaysSo) {
  // Six steps before green (2.15 s): held long enough to fill, all gone by green.
  Countdown(6);
  rig.Tick();
  ASSERT_TRUE(verdict().judged());
  EXPECT_TRUE(Shown("LaunchVerdict"));
  EXPECT_EQ(Text("LaunchVerdict"), "NO CHARGE: let go of the throttle later");
  EXPECT_FALSE(verdict().shown().good);
}

TEST_F(presentationLaunch, LetGoOnLampTwoIsAFullCleanLaunch) {
  Countdown(2);
  rig.Tick();
  EXPECT_EQ(Text("LaunchVerdict"), "LAUNCH 100 %");
  EXPECT_TRUE(verdict().shown().good);
  // Gone within about a second and a half, by itself.
  rig.Run(1.5);
  EXPECT_FALSE(Shown("LaunchVerdict"));
}

TEST_F(presentationLaunch, ThrottleHeldThroughGreenCostsTheRevs) {
  Countdown(0);
  rig.Tick();
  EXPECT_EQ(Text("LaunchVerdict").rfind("REVS", 0), 0u) << Text("LaunchVerdict");
}

TEST_F(presentationLaunch, NoThrottleAtAllIsToldToHoldIt) {
  Countdown(-1);
  rig.Tick();
  EXPECT_EQ(Text("LaunchVerdict"), "NO CHARGE: hold THROTTLE in the countdown");
}

// The shift's result has the band to itself: the verdict goes when it comes.
TEST_F(presentationLaunch, TheVerdictMakesWayForTheShiftResult) {
  Countdown(2);
  rig.Tick();
  ASSERT_TRUE(Shown("LaunchVerdict"));
  rig.AutoShift(86);
  ASSERT_TRUE(rig.RunUntil([&] { return Shown("DasoResult"); }, 3));
  rig.Tick();
  EXPECT_FALSE(Shown("LaunchVerdict"));
}

// A jumped start is told at once: the tree's red light and a notice, long
// before the result's "0000"; no verdict is given for it.
TEST_F(presentationLaunch, AJumpedStartIsToldWhenItHappens) {
  EXPECT_FALSE(Shown("RedLight"));
  rig.Press("clutch");
  rig.Tick();
  rig.Press("throttle");
  rig.Run(1.0);
  rig.Release("throttle");
  rig.Release("clutch");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.gct().DeBaLoi; }, 2));
  EXPECT_FALSE(GameConTroller::BatDauDem) << "before green";
  rig.Tick();
  EXPECT_TRUE(Shown("RedLight"));
  EXPECT_TRUE(Shown("FalseStartNotice"));
  EXPECT_EQ(Text("FalseStartNotice"), "FALSE START");
  EXPECT_FALSE(Shown("LaunchVerdict"));
  EXPECT_FALSE(GameConTroller::DaCoKetQua) << "the result is still to come";
  // The red light stays; the notice goes by itself.
  rig.Run(2.5);
  EXPECT_TRUE(Shown("RedLight"));
  EXPECT_FALSE(Shown("FalseStartNotice"));
}

}  // namespace

// The opponent: launch and shift delay by difficulty, gear counts, rider
// moves at the shifts, blipping before the start, an empty record.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animator.h"
#include "presentation/Character.h"
#include "race/race_rig.h"

using race_rig::RaceSetup;
using race_rig::Record;
using race_rig::Rig;

namespace {

// Launches the opponent at once from zero revs, as the end of the countdown does.
void LaunchAI(Rig& rig) {
  // The allocation race waits for this static flag before launching; setting it by hand skips the
  // countdown.
  GameConTroller::BatDauDem = true;
  // Revs at the launch lower gear 1's top speed, so the exact 79 expected below holds only from
  // zero.
  rig.ai().Xoc = 0;
  rig.ai().DeBa();
}

}  // namespace

TEST(raceAILaunch, SpeedAndShiftDelayFollowTheDifficulty) {
  struct Case {
    int level;
    float fraction;
    double delayLo, delayHi;
    size_t scheduleStep;  // 0-based step that reads >= 100 % and schedules the shift
  };
  // Launch speed is fraction * 64, and a step judges progress on the speed before its own gain.
  // Level 0 starts at 48: step 5 reads 76 of 79 (96 %) and records 81.6, so step 6 is the first to
  // read past 100 %. Level 1 starts at 57.6 and step 4 reads 80.
  const Case cases[] = {{0, 0.75f, 0.3, 0.45, 6},
                        {1, 0.9f, 0.2, 0.3, 4},
                        {2, 0.97f, 0.0, 0.1, 4},
                        {3, 0.75f, 0.0, 0.05, 6}};
  for (const Case& c : cases) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << "level " << c.level << " seed " << seed);
      Rig rig(seed);
      RaceSetup s;
      s.difficulty = c.level;
      rig.Start(s);
      LaunchAI(rig);
      // Read before any tick runs, so the launch event has to come from inside DeBa().
      EXPECT_FLOAT_EQ(static_cast<float>(rig.trace.Of("launch", "ai")[0].num["speed"]),
                      c.fraction * 64);
      rig.Run(1.5);
      auto steps = rig.trace.Of("step", "ai");
      // Guards the indexing below, which reads up to scheduleStep.
      ASSERT_GT(steps.size(), c.scheduleStep + 1);
      // Gear 1 (top 79, gain 5.6): fixed gains until the step that reads >= 100 %.
      for (size_t i = 0; i < c.scheduleStep; ++i) {
        EXPECT_FLOAT_EQ(static_cast<float>(steps[i].num["speed"]),
                        c.fraction * 64 + 5.6f * static_cast<float>(i + 1));
        EXPECT_LT(steps[i].num["progress"], 100);
      }
      Record due = steps[c.scheduleStep];
      EXPECT_GT(due.num["progress"], 100);
      // The overshoot is cut back to the gear's top speed, hence the exact comparison.
      EXPECT_EQ(due.num["speed"], 79);
      auto shifts = rig.trace.Of("shift", "ai");
      ASSERT_FALSE(shifts.empty());
      EXPECT_EQ(shifts[0].num["from"], 1);
      const double waited = shifts[0].num["t"] - due.num["t"];
      const double tick = rig.game.time().tick();
      EXPECT_GE(waited, c.delayLo - 1e-6);
      // A timed call fires on a frame step, so it can come up to one tick after the drawn delay.
      EXPECT_LE(waited, c.delayHi + tick + 1e-6);
    }
  }
}

TEST(raceAILaunch, AnUnknownDifficultyLaunchesFromRestAndNeverShifts) {
  Rig rig;
  RaceSetup s;
  s.difficulty = 7;
  rig.Start(s);
  LaunchAI(rig);
  // One gear 1 gain on top of zero, already present when DeBa() returns.
  EXPECT_FLOAT_EQ(rig.ai().TocDoHienTai, 5.6f);
  rig.Run(5);
  // Fifteen gains of 5.6 make 84, so 5 seconds leave ample time to hit the cap and stay there.
  EXPECT_EQ(rig.ai().TocDoHienTai, 79);
  EXPECT_EQ(rig.ai().CapSoHienTai, 1);
  EXPECT_TRUE(rig.trace.Of("shift", "ai").empty());
}

TEST(raceAILaunch, RevsAtTheLaunchCostAHundredthOfThePlayersPenalty) {
  Rig rig;
  rig.Start({});
  GameConTroller::BatDauDem = true;
  rig.ai().Xoc = 100;
  rig.ai().DeBa();
  // 79 * 0.45 is 35.55; a hundredth of that is 0.3555, leaving a gear 1 top speed of about 78.64.
  EXPECT_FLOAT_EQ(rig.ai().XeHienTai.TocDoCaoNhatTaiCapSo[1], 79 - 79 * 0.45f / 100);
}

TEST(raceAIShift, GearCountFollowsTheSlotCount) {
  struct Case {
    int he, xe, slots;
  };
  for (Case c : {Case{0, 0, 5}, Case{2, 1, 7}}) {
    SCOPED_TRACE(c.slots);
    Rig rig;
    RaceSetup s;
    s.aiClass = c.he;
    s.aiBike = c.xe;
    s.difficulty = 2;
    rig.Start(s);
    ASSERT_EQ(rig.ai().XeHienTai.SoCapSo, c.slots);
    // No finish (and so no slow motion) until the top gear is used up.
    rig.gct().VachDich->transform().localPosition.z = 1e6f;
    LaunchAI(rig);
    rig.Run(40);
    // Slots are one more than the gears driven: 5 slots end in gear 4 after three shifts, 7 end in
    // gear 6 after five.
    EXPECT_EQ(rig.trace.Of("shift", "ai").size(), static_cast<size_t>(c.slots - 2));
    EXPECT_EQ(rig.ai().CapSoHienTai, c.slots - 1);
    EXPECT_TRUE(rig.ai().ChoDaSo) << "stays set in the top gear";
  }
}

TEST(raceAIShift, RiderSitsUpIntoGearTwoAndLiesDownOnlyFromGearFour) {
  // Seven slots so there are shifts into gears 4, 5 and 6 to draw on.
  for (int level : {0, 1, 2}) {
    // Lying down is left to chance, so it is gathered over all twelve seeds: one occurrence is
    // enough for levels 1 and 2, while level 0 must have none.
    bool layDown = false;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << "level " << level << " seed " << seed);
      Rig rig(seed);
      RaceSetup s;
      s.aiClass = 2;
      s.aiBike = 1;
      s.difficulty = level;
      rig.Start(s);
      auto* rider = dynamic_cast<Character*>(rig.ai().CharHienTai);
      ASSERT_NE(rider, nullptr);
      LaunchAI(rig);
      int lastGear = 1;
      rig.each = [&] {
        const int gear = rig.ai().CapSoHienTai;
        // Look at the rider only when the gear changes; a pose taken too early, in gear 2 or 3,
        // would be caught at that shift.
        if (gear == lastGear) return;
        lastGear = gear;
        if (rider->IsNamXoe()) {
          EXPECT_GE(gear, 4) << "lay down on the shift into gear " << gear;
          layDown = true;
        }
      };
      rig.Run(30);
      EXPECT_EQ(rig.ai().CapSoHienTai, 6);
      EXPECT_TRUE(rider->CharAni->GetBool("QuaSo")) << "the shift into gear 2";
      if (level == 0) {
        EXPECT_FALSE(rider->IsNamXoe());
      }
    }
    EXPECT_EQ(layDown, level != 0) << "level " << level;
  }
}

TEST(raceAIBlips, EasyPausesAfterReachingItsTargetWhileTheRevsFall) {
  Rig rig;
  RaceSetup s;
  s.difficulty = 0;
  rig.Start(s);
  AIcontroller& ai = rig.ai();
  ai.ChoPhepXoc = true;
  ai.MucXocLyTuong = 55;
  ai.ThoiGianChoXoc = 0;
  ai.Xoc = 0;
  ASSERT_TRUE(rig.RunUntil([&] { return ai.Xoc >= 55; }, 1));
  const double tick = rig.game.time().tick();
  // 55 / 150 is about 0.367 s; the added tick allows for the one taken while the scene loads.
  EXPECT_NEAR(rig.Now(), 55.0 / 150 + 1 * tick, 2 * tick) << "rises at 150 per second";
  EXPECT_GE(ai.MucXocLyTuong, 50);
  EXPECT_LE(ai.MucXocLyTuong, 60);
  // The wait was set to 0 above, so this shows a new one was drawn; it may already have lost a
  // tick.
  EXPECT_GE(ai.ThoiGianChoXoc, 0.4f - tick);
  EXPECT_LE(ai.ThoiGianChoXoc, 0.5f);
  const float peak = ai.Xoc;
  // Shorter than the shortest pause, so the revs fall throughout: 50 * 0.3 = 15 below the peak.
  rig.Run(0.3);
  EXPECT_NEAR(ai.Xoc, peak - 50 * 0.3f, 50 * tick + 1e-3);
}

TEST(raceAIRecord, ANeverWrittenOpponentRecordLeavesItStanding) {
  Rig rig;
  // A store the opponent picker never wrote to: only the player's bike.
  rig.store.SetInt(Keys::HePlayer, 0);
  Pelnox::SetOpenDragBike(rig.store, 1, 19);
  for (int g = 1; g <= 6; ++g) rig.store.SetFloat(Keys::DragToolOf(g), 0.5f);
  rig.Load();
  const float z = rig.ai().transform().position().z;
  rig.AutoShift();
  rig.GoodLaunch(false);
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::DaCoKetQua; }, 60));
  rig.Run(1);
  EXPECT_EQ(rig.ai().TocDoHienTai, 0);
  // Exact equality on purpose: even a tiny drift would mean the opponent had moved.
  EXPECT_EQ(rig.ai().transform().position().z, z);
  EXPECT_TRUE(rig.trace.Of("shift", "ai").empty());
  EXPECT_TRUE(rig.Shown("WIN_UI"));
  // Its speed share is 0/0 at every step; its engine sound still gets numbers.
  int aiWrites = 0;
  for (const Record& r : rig.trace.Of("mixer")) {
    if (r.str.at("owner") != "AI") continue;
    ++aiWrites;
    // 0/0 gives NaN, which isfinite rejects along with infinities.
    EXPECT_TRUE(std::isfinite(r.num.at("value"))) << r.str.at("param");
  }
  // Without this the loop would pass even if the opponent's mixer was never written.
  EXPECT_GT(aiWrites, 0);
}

// The player's bike: speed step, launch, shift judgement and bonus, wheelie
// lift, gear tuning and revving.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/animator.h"
#include "engine/physics.h"
#include "presentation/Character.h"
#include "race/race_rig.h"

using race_rig::RaceSetup;
using race_rig::Rig;

namespace {

// Launches the player's bike directly with the given revs and charge.
void Launch(Rig& rig, float revs, float charge) {
  // Revs and charge have to be in place before DeBa runs, since it works out the launch speed and
  // the top speed of gear one from them. The running flag is raised by hand because no clutch
  // release does it here.
  rig.player().Xoc = revs;
  rig.player().delayDeBa = charge;
  GameConTroller::BatDauChay = true;
  rig.player().DeBa();
}

// The race flags as a running race has them, so a shift is accepted.
void Racing() {
  GameConTroller::BatDauChay = true;
  GameConTroller::BatDauDem = true;
}

}  // namespace

// A charge of 1 launches at 64 and each step adds 5.6: 69.6, 75.2, 80.8. A step that starts below
// the top speed of 79 may overshoot it; the next one starts above it and is cut back to 79.
TEST(racePlayerSpeedStep, Class0Bike19FromTheFullLaunch) {
  Rig rig;
  rig.Start({});
  Launch(rig, 0, 1);
  rig.Run(0.45);
  auto steps = rig.trace.Of("step", "player");
  ASSERT_GE(steps.size(), 5u);
  const float speeds[] = {69.6f, 75.2f, 80.8f, 79, 79};
  // Progress is taken from the speed before the step, as a percentage of the gear's top speed, so
  // it trails the speeds above by one step: 64 / 79 gives 81.0, and 80.8 / 79 gives 102.3 in the
  // step that cuts the speed back.
  const double progress[] = {81.0, 88.1, 95.2, 102.3, 100};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(static_cast<float>(steps[i].num["speed"]), speeds[i]) << "step " << i;
    EXPECT_NEAR(steps[i].num["progress"], progress[i], 0.05) << "step " << i;
    EXPECT_EQ(steps[i].num["gear"], 1);
    EXPECT_EQ(steps[i].num["bonus"], 0);
  }
  EXPECT_EQ(steps[4].num["progress"], 100.0);
  // The first step comes with the launch, the rest 0.1 s apart (to the tick).
  EXPECT_NEAR(steps[0].num["t"], rig.trace.Of("launch", "player")[0].num["t"], 1e-9);
  for (size_t i = 1; i < 5; ++i)
    EXPECT_NEAR(steps[i].num["t"] - steps[i - 1].num["t"], 0.1, rig.game.time().tick() + 1e-6);
}

TEST(racePlayerLaunch, RevsAndChargeSetGearOneAndTheLaunchSpeed) {
  struct Case {
    const char* name;
    float revs, charge;
    float gear1Top;    // after the launch
    float firstSpeed;  // after the step that comes with the launch
    float chargeAfter;
  };
  // The launch speed is 64 times the charge, with the charge cut to 1 first: 3 gives 64 and 0.5
  // gives 32, each plus 5.6 from the first step. Full revs shrink the top speed of gear one to 79
  // * 0.55 = 43.45; 64 is already above that, so the first step pulls the speed down to it.
  const Case cases[] = {
      {"no revs, charge 3", 0, 3, 79, 64 + 5.6f, 1},
      {"full revs", 100, 1, 79 * 0.55f, 79 * 0.55f, 1},
      {"half charge", 0, 0.5f, 79, 32 + 5.6f, 0.5f},
      {"no charge", 0, 0, 79, 5.6f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.Start({});
    Launch(rig, c.revs, c.charge);
    PlayerController& p = rig.player();
    EXPECT_FLOAT_EQ(p.XeHienTai.TocDoCaoNhatTaiCapSo[1], c.gear1Top);
    EXPECT_FLOAT_EQ(p.TocDoHienTai, c.firstSpeed);
    EXPECT_FLOAT_EQ(p.delayDeBa, c.chargeAfter);
    auto* ani = p.ShowOject->GetComponent<engine::Animator>();
    EXPECT_TRUE(ani->GetBool("DeBa"));
    // The animation plays faster with higher revs: 0.3 at none, 5.9 at full.
    EXPECT_FLOAT_EQ(ani->GetFloat("DeBaSpeed"), 5.6f * (c.revs / 100) + 0.3f);
    // Either launch style passes, so the test does not depend on which one is picked.
    const float style = ani->GetFloat("DeBaStyle");
    EXPECT_TRUE(style == 0 || style == 1);
    rig.Run(0.45);
    EXPECT_TRUE(ani->enabled);
    rig.Run(0.1);
    EXPECT_FALSE(ani->enabled) << "the launch animation stops after 0.5 s";
  }
}

// At full revs the bike sits at its lowered top speed of 43.45 from the first step. The second
// step, 0.1 s later, therefore finds progress at 100, which is already past the perfect window.
TEST(racePlayerLaunch, AFullRevLaunchMakesTheFirstShiftLate) {
  Rig rig;
  rig.Start({});
  Launch(rig, 100, 1);
  rig.Run(0.15);
  EXPECT_FLOAT_EQ(rig.player().TocDoHienTai, 79 * 0.55f);
  rig.player().DaSo();
  auto shifts = rig.trace.Of("shift", "player");
  ASSERT_EQ(shifts.size(), 1u);
  EXPECT_EQ(shifts[0].str["result"], "late");
}

// One shift from gear 1 with the given shift progress and prior bonus/streak.
TEST(racePlayerShift, JudgementBoundaries) {
  struct Case {
    float p;
    float bonusBefore;
    int streakBefore;
    const char* text;  // null: no result shown
    float bonusAfter;
    int streakAfter;
    float lift;  // aim-point velocity after the shift; 0 none
    const char* notice;
  };
  // Every ordered comparison with NaN is false, so a progress that is not a number must fall
  // through all the windows and be treated like one below 50.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The windows are 50 up to 85 for early, 85 up to 100 for perfect and 100 or more for late, each
  // including its lower end. Early keeps the bonus but ends the streak; late clears both. Below 50
  // nothing is judged and both stay. The slow-down notice needs a bonus to lose, which is why 130
  // with none gives no notice.
  const Case cases[] = {
      {85, 0, 0, "PERFECT", 3, 1, 40, "speed_up"}, {99.99f, 3, 1, "PERFECT", 6, 2, 40, "speed_up"},
      {100, 6, 2, "late", 0, 0, 20, "speed_down"}, {130, 0, 2, "late", 0, 0, 20, nullptr},
      {50, 6, 2, "early", 6, 0, 0, nullptr},       {84.99f, 6, 2, "early", 6, 0, 0, nullptr},
      {49.9f, 6, 2, nullptr, 6, 2, 0, nullptr},    {0, 6, 2, nullptr, 6, 2, 0, nullptr},
      {nan, 6, 2, nullptr, 6, 2, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "p " << c.p << " bonus " << c.bonusBefore);
    Rig rig;
    rig.Start({});
    Racing();
    PlayerController& p = rig.player();
    p.TocDoHienTai = 70;
    p.TocDoAo = c.bonusBefore;
    p.PerfectCount = c.streakBefore;
    p.PhanTramTocDoHienTai = c.p;
    // Cleared so that the velocity read below comes from this shift alone.
    p.DHrig->velocity = {};
    p.DaSo();
    EXPECT_EQ(p.CapSoHienTai, 2);
    EXPECT_TRUE(p.IsDaSo);
    // The speed at the moment of the shift is kept, here the 70 set above.
    EXPECT_EQ(p.TocDoDaSo, 70);
    EXPECT_FLOAT_EQ(p.TocDoAo, c.bonusAfter);
    EXPECT_EQ(p.PerfectCount, c.streakAfter);
    EXPECT_FLOAT_EQ(p.DHrig->velocity.y, c.lift);
    auto shifts = rig.trace.Of("shift", "player");
    ASSERT_EQ(shifts.size(), 1u);
    // A shift without a judgement is still traced, with the text "null" as its result; only the
    // HUD event is left out.
    EXPECT_EQ(shifts[0].str["result"], c.text ? c.text : "null");
    // The HUD is told the text and its two colours.
    auto shown = rig.trace.Of("shift_result");
    ASSERT_EQ(shown.size(), c.text ? 1u : 0u);
    if (c.text) {
      EXPECT_EQ(shown[0].str["text"], c.text);
      const std::string t = c.text;
      // The expected main colours are 0, 253, 221 for perfect, 255, 245, 0 for early and 255, 0, 0
      // for late. Late has no glow, so its glow alpha is 0.
      const double main[3] = {t == "PERFECT" ? 0.0 : 255.0,
                              t == "PERFECT" ? 253.0 : (t == "early" ? 245.0 : 0.0),
                              t == "PERFECT" ? 221.0 : 0.0};
      EXPECT_EQ(shown[0].num["r"], main[0]);
      EXPECT_EQ(shown[0].num["g"], main[1]);
      EXPECT_EQ(shown[0].num["b"], main[2]);
      EXPECT_EQ(shown[0].num["glow_a"], t == "late" ? 0 : 255);
      EXPECT_EQ(shown[0].num["glow_g"], t == "PERFECT" ? 255 : (t == "early" ? 174 : 0));
    }
    auto notices = rig.trace.Of("notice");
    ASSERT_EQ(notices.size(), c.notice ? 1u : 0u);
    if (c.notice) {
      EXPECT_EQ(notices[0].str["kind"], c.notice);
    }
  }
}

TEST(racePlayerShift, BonusDoublesWithEachPerfectAndTheRiderLiesDownOnTheThird) {
  // Class Open with six gears: the catalogue has none, so a six-gear record
  // is stored the way a picker would.
  Rig rig;
  rig.Preset({});
  // The record goes in between Preset and Load, because the load reads it from the store. The
  // class key stays at Open; only the bike's numbers come from the other class.
  Pelnox::SetTwoStrokeDragBike(rig.store, 1, 1);
  rig.Load();
  ASSERT_EQ(rig.player().XeHienTai.SoCapSo, 7);
  ASSERT_NE(rig.player().CharHienTai, nullptr) << "the rider registers itself";
  Racing();
  PlayerController& p = rig.player();
  struct Step {
    float p;
    const char* text;
    float bonus;
    float lift;
    bool lyingDown;
  };
  // The third perfect in a row makes the rider lie down in place of the lift. The early shift ends
  // the streak but keeps the 12, so the next perfect doubles it to 24 and lifts again as the first
  // of a new streak.
  const Step steps[] = {
      {90, "PERFECT", 3, 40, false}, {90, "PERFECT", 6, 40, false},  {90, "PERFECT", 12, 0, true},
      {70, "early", 12, 0, false},   {90, "PERFECT", 24, 40, false},
  };
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    // Set anew for each shift, because DaSo puts the progress back to 0.
    p.PhanTramTocDoHienTai = steps[i].p;
    p.DHrig->velocity = {};
    p.DaSo();
    EXPECT_FLOAT_EQ(p.TocDoAo, steps[i].bonus);
    EXPECT_FLOAT_EQ(p.DHrig->velocity.y, steps[i].lift);
    EXPECT_EQ(p.CharHienTai->IsNamXoe(), steps[i].lyingDown);
    EXPECT_EQ(rig.trace.Of("shift", "player").back().str["result"], steps[i].text);
  }
  EXPECT_EQ(p.CapSoHienTai, 6);
  p.DaSo();
  EXPECT_EQ(p.CapSoHienTai, 6) << "no seventh gear";
}

TEST(racePlayerShift, PerfectThenLateWipesTheBonusAndLiftsByTheGearLeft) {
  Rig rig;
  rig.Start({});
  Racing();
  PlayerController& p = rig.player();
  p.PhanTramTocDoHienTai = 90;
  p.DaSo();
  EXPECT_EQ(p.TocDoAo, 3);
  // The late lift is 20 divided by the gear being left: 20 / 2 = 10, then 20 / 3. The perfect
  // shift above has already used gear 1.
  const float lifts[] = {10, 20.0f / 3};  // late from gear 2, then from gear 3
  for (float lift : lifts) {
    p.PhanTramTocDoHienTai = 100;
    p.DHrig->velocity = {};
    p.DaSo();
    EXPECT_EQ(p.TocDoAo, 0);
    EXPECT_FLOAT_EQ(p.DHrig->velocity.y, lift);
  }
  // The second late shift finds the bonus at 0, so it has nothing to announce.
  EXPECT_EQ(rig.trace.Of("notice").size(), 2u) << "speed-up, then speed-down once";
}

// Bugs seen before: a double tap on the shift control within one speed step
// scored the old gear's PERFECT twice and doubled the bonus for nothing.
TEST(racePlayerShift, ASecondReleaseBeforeTheNextSpeedStepIsNotJudged) {
  Rig rig;
  rig.Start({});
  Racing();
  PlayerController& p = rig.player();
  p.PhanTramTocDoHienTai = 90;
  p.DaSo();
  // The first call left the progress at 0, so this one falls below the judged range: the gear
  // still goes up to 3, but the bonus stays at 3 and no second notice appears.
  p.DaSo();
  EXPECT_EQ(p.CapSoHienTai, 3);
  EXPECT_EQ(p.TocDoAo, 3);
  EXPECT_FLOAT_EQ(p.PhanTramTocDoHienTai, 0);
  auto shifts = rig.trace.Of("shift", "player");
  ASSERT_EQ(shifts.size(), 2u);
  EXPECT_EQ(rig.trace.Of("notice").size(), 1u);
}

TEST(racePlayerShift, IgnoredBeforeTheLaunchAndPastTheTopGear) {
  Rig rig;
  RaceSetup s;
  s.playerBike = 0;  // four gears: SoCapSo 5
  rig.Start(s);
  PlayerController& p = rig.player();
  // SoCapSo is one more than the highest usable gear, so 5 means gears 1 to 4.
  ASSERT_EQ(p.XeHienTai.SoCapSo, 5);
  p.PhanTramTocDoHienTai = 90;
  p.DaSo();
  EXPECT_EQ(p.CapSoHienTai, 1);
  EXPECT_TRUE(rig.trace.Of("shift").empty());
  Racing();
  // Only three of the six calls are accepted, 1 to 2, 2 to 3 and 3 to 4. The refused ones leave no
  // shift event either.
  for (int i = 0; i < 6; ++i) p.DaSo();
  EXPECT_EQ(p.CapSoHienTai, 4);
  EXPECT_EQ(rig.trace.Of("shift", "player").size(), 3u);
}

TEST(racePlayerShift, TheBikeLiftFallsBackToRest) {
  Rig rig;
  rig.Start({});
  Racing();
  PlayerController& p = rig.player();
  const float rest = p.DiemHuong->transform().localPosition.y;
  p.BocDau(1);
  rig.Run(0.05);
  EXPECT_GT(p.DiemHuong->transform().localPosition.y, rest + 0.5f);
  rig.Run(0.5);
  // Compared exactly: the aim point has to end on its starting height, or repeated lifts would let
  // it drift.
  EXPECT_EQ(p.DiemHuong->transform().localPosition.y, rest);
}

TEST(racePlayerTuning, ToolValuesSwingGainAndTopSpeedOfTheUsedGearsOnly) {
  struct Case {
    float tool;
    float gainFactor, topFactor;  // with the scene's 20 % and 10 %
  };
  // A tool value of 0.5 is neutral. Moving away from it trades one quantity for the other: 0.25 is
  // halfway to the top-speed end, so the gain loses half of 20 % (0.9) and the top speed wins half
  // of 10 % (1.05).
  const Case cases[] = {
      {0, 0.8f, 1.1f}, {0.25f, 0.9f, 1.05f}, {0.5f, 1, 1}, {0.75f, 1.1f, 0.95f}, {1, 1.2f, 0.9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    Rig rig;
    rig.Preset({});
    // Five slots (gears 1..4) but numbers in every gear, to see 5 and 6 kept.
    Pelnox::UploadDragBikeInformation(rig.store, 1, 5, 2, 60, 0.5f, 80, 5, 100, 4, 120, 3, 140, 2,
                                      160, 1.5f, 180, 1);
    // All six gears get the tool value, so gears 5 and 6 stay unchanged because the bike does not
    // use them, not because their keys are absent.
    for (int g = 1; g <= 6; ++g) rig.store.SetFloat(Keys::DragToolOf(g), c.tool);
    rig.Load();
    PlayerController& p = rig.player();
    EXPECT_EQ(p.PhantramCongtruGiatoc, 20);
    EXPECT_EQ(p.PhantramCongtruMaxspeed, 10);
    // Gears count from 1, so slot 0 is only a filler.
    const float tops[] = {0, 80, 100, 120, 140, 160, 180};
    const float gains[] = {0, 5, 4, 3, 2, 1.5f, 1};
    for (size_t g = 1; g <= 6; ++g) {
      const bool used = g <= 4;
      EXPECT_NEAR(p.XeHienTai.TocDoCaoNhatTaiCapSo[g], tops[g] * (used ? c.topFactor : 1), 1e-3)
          << "gear " << g;
      EXPECT_NEAR(p.XeHienTai.GiaTocTaiCapSo[g], gains[g] * (used ? c.gainFactor : 1), 1e-4)
          << "gear " << g;
    }
    // Tuning lives in this race's record only.
    EXPECT_EQ(rig.store.GetFloat(Keys::TocDoCaoNhatSo1), 80);
  }
}

TEST(racePlayerTuning, AMissingToolKeyTurnsThatGearFullyTowardsTopSpeed) {
  Rig rig;
  rig.Preset({});
  // This also wipes the class and the bike, so both are written again below; the tool keys are
  // left out on purpose. A missing one reads as 0, which gives 79 * 1.1 = 86.9 for the top speed
  // and 5.6 * 0.8 = 4.48 for the gain.
  rig.store.DeleteAll();
  rig.store.SetInt(Keys::HePlayer, 0);
  Pelnox::SetOpenDragBike(rig.store, 1, 19);
  rig.Load();
  EXPECT_FLOAT_EQ(rig.player().XeHienTai.TocDoCaoNhatTaiCapSo[1], 79 * 1.1f);
  EXPECT_FLOAT_EQ(rig.player().XeHienTai.GiaTocTaiCapSo[1], 5.6f * 0.8f);
}

TEST(racePlayerRevving, RevsAndChargeFollowTheThrottleByClass) {
  struct Case {
    int he;
    float rise, fallFactor, chargeFall;
  };
  // Revs rise by a fixed amount per second and fall at that rate times the fall factor: for class
  // 0, 230 up and 230 * 0.88 = 202.4 down. Class 3 has no revs at all, yet its charge still builds
  // up, and with a fall of 0 it then stays where it is.
  const Case cases[] = {
      {0, 230, 0.88f, 0.8f}, {1, 180, 0.6f, 0.5f}, {2, 210, 0.8f, 0.65f}, {3, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.he);
    Rig rig;
    rig.Preset({});
    // Only the class key changes, so the charge rate is the same in every case and any difference
    // comes from the class.
    rig.store.SetInt(Keys::HePlayer, c.he);  // the bike stays class 0 bike 19
    rig.Load();
    PlayerController& p = rig.player();
    const float rate = p.XeHienTai.DelayDeBa;  // 2.7
    rig.Press("clutch");
    rig.Tick();
    rig.Press("throttle");
    rig.Tick();  // the press lands at the start of this tick
    rig.Run(0.2);
    const float dt = static_cast<float>(rig.game.time().tick());
    // The tick that takes the press counts as well, hence 0.2 s plus one tick; the tolerance
    // allows for one tick more or less.
    EXPECT_NEAR(p.Xoc, std::min(100.0f, c.rise * (0.2f + dt)), c.rise * dt + 1e-3);
    EXPECT_NEAR(p.delayDeBa, rate * (0.2f + dt), rate * dt + 1e-3);
    // After 1.2 s both are past their limits: even the slowest rise would give 180 * 1.2 = 216
    // revs, and the charge 2.7 * 1.2 = 3.24.
    rig.Run(1);
    EXPECT_EQ(p.Xoc, c.rise > 0 ? 100 : 0);
    EXPECT_EQ(p.delayDeBa, 3) << "the charge is capped at 3";
    rig.Release("throttle");
    rig.Tick();
    rig.Run(0.2);
    EXPECT_NEAR(p.Xoc, c.rise > 0 ? 100 - c.rise * c.fallFactor * (0.2f + dt) : 0,
                c.rise * dt + 1e-3);
    EXPECT_NEAR(p.delayDeBa, 3 - rate * c.chargeFall * (0.2f + dt), rate * dt + 1e-3);
  }
}

TEST(racePlayerContacts, StartLineAfterTheGoLampIsNoFalseStart) {
  Rig rig;
  rig.Start({});
  rig.GoodLaunch(false);
  rig.Run(1);
  auto contacts = rig.trace.Of("contact", "player");
  ASSERT_FALSE(contacts.empty());
  EXPECT_EQ(contacts[0].str["line"], "Vach_XuatPhat");
  EXPECT_FALSE(rig.gct().DeBaLoi);
}

TEST(racePlayerContacts, FinishLineMarksTheBikeAndTheSoundSetGoesLater) {
  Rig rig;
  RaceSetup s;
  // A slow, easy opponent, so that the player is first over the line and the win flag can be
  // checked.
  s.aiClass = 1;
  s.aiBike = 0;
  s.difficulty = 0;
  rig.Start(s);
  rig.AutoShift();
  rig.GoodLaunch(false);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.player().CanDich; }, 30));
  EXPECT_TRUE(GameConTroller::DaCoKetQua);
  EXPECT_TRUE(rig.player().win);
  rig.Run(3);
  EXPECT_EQ(rig.player().danHoi, nullptr);
  // Steps go on past the line (the bike keeps moving until the scene changes).
  const size_t steps = rig.trace.Of("step", "player").size();
  rig.Run(3);
  EXPECT_GT(rig.trace.Of("step", "player").size(), steps);
  // The start line and the finish line give one contact each, and riding on past the finish adds
  // none.
  EXPECT_EQ(rig.trace.Of("contact", "player").size(), 2u) << "one contact per line";
}

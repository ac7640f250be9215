// Start lights and the three race controls.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/input.h"
#include "presentation/Character.h"
#include "race/btnGa_GamePlay.h"
#include "race/race_rig.h"

using race_rig::Rig;

namespace {
// Names the one lit lamp, or returns "none" or "several", so a match on a lamp's name also proves
// that the other four are dark.
const char* Lit(DenTinhHieu& d) {
  const char* lit = nullptr;
  int count = 0;
  const std::pair<engine::GameObject*, const char*> lamps[] = {
      {d.Den4, "Den4"}, {d.Den3, "Den3"}, {d.Den2, "Den2"}, {d.Den1, "Den1"}, {d.Den0, "Den0"}};
  for (auto [o, name] : lamps)
    if (o->activeSelf()) lit = name, ++count;
  return count > 1 ? "several" : lit ? lit : "none";
}
}  // namespace

TEST(raceLights, OneLampPerValue) {
  Rig rig;
  rig.Start({});
  DenTinhHieu& d = rig.lights();
  EXPECT_STREQ(Lit(d), "none");
  // The cases share one rig with no reset between them, so a lamp left on by the previous value
  // would read as "several". Values above 4 and below 0 both fall to Den4.
  const std::pair<int, const char*> cases[] = {{13, "Den4"}, {4, "Den4"},  {3, "Den3"}, {2, "Den2"},
                                               {1, "Den1"},  {-1, "Den4"}, {0, "Den0"}};
  for (auto [n, lamp] : cases) {
    d.Giayhientai(n);
    EXPECT_EQ(d.Giayhientai(), n);
    EXPECT_STREQ(Lit(d), lamp) << n;
  }
}

TEST(raceLights, TheGoLampGoesDarkHalfAGameSecondLaterAndWaitsOutAPause) {
  Rig rig;
  rig.Start({});
  DenTinhHieu& d = rig.lights();
  d.Giayhientai(0);
  rig.Run(0.25);
  // Counting from the first call, this one comes at 0.25 s and its own timer is due at 0.75 s. The
  // lamp is still lit at 0.45 s and dark at 0.55 s, which only the first timer can explain.
  d.Giayhientai(0);  // a second timer; the first one still darkens at 0.5 s
  rig.Run(0.2);
  EXPECT_STREQ(Lit(d), "Den0");
  rig.Run(0.1);
  EXPECT_STREQ(Lit(d), "none");
  rig.Run(0.3);  // the second timer fires too, on a dark tree

  d.Giayhientai(0);
  rig.Run(0.2);
  rig.gct().PauseGame();
  // Run counts unscaled time, so these 3 s pass while the game clock stands still at 0.2 s into
  // the lamp's half second.
  rig.Run(3);
  EXPECT_STREQ(Lit(d), "Den0");
  rig.gct().PauseGame();
  // 0.2 s before the pause plus 0.35 s after it makes 0.55 s of game time, just past the timer.
  rig.Run(0.35);
  EXPECT_STREQ(Lit(d), "none");
}

TEST(raceControls, OnlyTheMeaningfulControlsAreOffered) {
  Rig rig;
  rig.Start({});
  EXPECT_TRUE(rig.Shown("clutch"));
  EXPECT_FALSE(rig.Shown("throttle"));
  EXPECT_FALSE(rig.Shown("shift"));
  EXPECT_TRUE(rig.Shown("pause"));

  rig.Press("clutch");
  rig.Tick();
  EXPECT_TRUE(rig.Shown("throttle"));
  EXPECT_FALSE(rig.Shown("shift"));
  EXPECT_TRUE(rig.Obj("clutch").GetComponent<engine::Animator>()->GetBool("Idle"));
  EXPECT_TRUE(rig.gct().BatDauDemNguoc);
  ASSERT_NE(rig.player().CharHienTai, nullptr);
  EXPECT_TRUE(dynamic_cast<Character&>(*rig.player().CharHienTai).CharAni->GetBool("SanSang"));
  // The clutch press starts the countdown, but the run itself begins only when the clutch is
  // released.
  EXPECT_FALSE(GameConTroller::BatDauChay);

  rig.Press("throttle");
  rig.Run(0.3);
  EXPECT_TRUE(rig.player().IsNetPress);
  // The launch has to hide the throttle even while it is pressed, leaving the shift as the only
  // riding control.
  rig.Release("clutch");  // throttle still held
  rig.Tick();
  EXPECT_TRUE(GameConTroller::BatDauChay);
  EXPECT_FALSE(rig.Shown("clutch"));
  EXPECT_FALSE(rig.Shown("throttle"));
  EXPECT_TRUE(rig.Shown("shift"));
  EXPECT_EQ(rig.trace.Of("launch", "player").size(), 1u);
  const float revs = rig.player().Xoc;
  rig.Run(0.5);
  EXPECT_EQ(rig.player().Xoc, revs) << "revs freeze at the launch";
}

TEST(raceControls, ClutchPressedAndReleasedAtOnceLaunchesFromNothingIntoAFalseStart) {
  Rig rig;
  rig.Start({});
  rig.Tap("clutch");
  // The first speed step is traced within the two ticks of the tap; at(0) throws if there is none.
  EXPECT_FLOAT_EQ(rig.trace.Of("step", "player").at(0).num["speed"], 5.6f);
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 6));
  EXPECT_TRUE(rig.gct().DeBaLoi);
  EXPECT_EQ(rig.trace.Of("lights").back().num["value"], 0) << "the countdown still ends";
}

TEST(raceControls, TheShiftActsOnReleaseOnly) {
  Rig rig;
  rig.Start({});
  // The shift is offered only after the launch, so the clutch has to go first.
  rig.Tap("clutch");
  rig.Press("shift");
  rig.Run(1);
  EXPECT_EQ(rig.player().CapSoHienTai, 1);
  rig.Release("shift");
  rig.Tick();
  EXPECT_EQ(rig.player().CapSoHienTai, 2);
}

TEST(raceControls, ThrottleTestModeTakesTheSpaceBarInsteadOfTheTouch) {
  Rig rig;
  rig.Start({});
  rig.Obj("throttle").GetComponent<btnGa_GamePlay>()->IsTesting = true;
  rig.Press("clutch");
  rig.Tick();
  rig.Press("throttle");
  rig.Run(0.2);
  EXPECT_FALSE(rig.player().IsNetPress);
  rig.game.input().SetKey(engine::Key::Space, true);
  rig.Tick();
  EXPECT_TRUE(rig.player().IsNetPress);
  // The key stays down across many ticks, so reading only the moment of the press would have
  // dropped the throttle by now.
  rig.Run(0.2);
  EXPECT_TRUE(rig.player().IsNetPress) << "held, not just pressed";
  rig.game.input().SetKey(engine::Key::Space, false);
  rig.Tick();
  EXPECT_FALSE(rig.player().IsNetPress);
}

TEST(raceControls, AClutchPressInTheScenesFirstTickStillStartsTheRace) {
  // Control events land before that tick's start steps.
  Rig rig;
  // Start would run a tick after loading, and the start steps with it, so the scene is preset and
  // loaded by hand to get the press in first.
  rig.Preset({});
  rig.game.LoadScene("2k");
  rig.Press("clutch");
  rig.Tick();
  EXPECT_TRUE(rig.Shown("throttle"));
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 6));
  EXPECT_TRUE(rig.ai().ChoPhepXoc);
  EXPECT_EQ(rig.trace.Of("launch", "ai").size(), 1u) << "the opponent still launches";
  rig.Release("clutch");
  rig.Tick();
  EXPECT_EQ(rig.trace.Of("launch", "player").size(), 1u);
}

// The prompts before the launch, in the real race scene: each says what to do
// next and points at the control, one at a time, and they go with the launch.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "race/race_rig.h"

namespace {

using race_rig::Rig;

// Joins the names of the prompts on show with "+", in a fixed order. Two at once would read
// "PromptHoldClutch+PromptRelease" and match no single name, so each comparison also proves that
// no second prompt is up.
std::string Showing(Rig& rig) {
  std::string on;
  for (const char* p : {"PromptHoldClutch", "PromptRevThrottle", "PromptRelease"})
    if (rig.Shown(p)) on += on.empty() ? p : std::string("+") + p;
  return on.empty() ? "none" : on;
}

TEST(presentationPrompts, EachSaysTheNextStepUntilTheLaunch) {
  Rig rig;
  rig.Start({});
  EXPECT_EQ(Showing(rig), "PromptHoldClutch");
  EXPECT_EQ(rig.TextOf("PromptHoldClutch_Plate"), "HOLD CLUTCH");
  rig.Press("clutch");
  rig.Run(0.1);
  EXPECT_EQ(Showing(rig), "PromptRevThrottle");
  rig.Press("throttle");
  rig.Run(0.5);
  EXPECT_EQ(Showing(rig), "none") << "revving: nothing to add";
  rig.Release("throttle");
  rig.Run(0.1);
  // Half a second of throttle has to bring delayDeBa to 1 or more, which is where the prompt
  // treats the charge as full.
  EXPECT_GE(rig.player().delayDeBa, 1);
  EXPECT_EQ(Showing(rig), "none") << "a full charge: revving more would only cost speed";
  // With the throttle off the charge drains. The extra tick after it falls below 1 gives the
  // prompt a frame to react.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.player().delayDeBa < 1; }, 3));
  rig.Tick();
  EXPECT_EQ(Showing(rig), "PromptRevThrottle") << "the charge ran down";
  rig.Tap("pause");
  EXPECT_FALSE(rig.Shown("PromptRevThrottle")) << "the pause hides the race overlay";
  rig.Tap("resume");
  rig.Press("throttle");
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 6));
  rig.Tick();
  EXPECT_EQ(Showing(rig), "PromptRelease") << "at the go lamp, throttle held or not";
  // Letting go of the throttle after the lamp must not bring the rev prompt back; from here the
  // clutch alone decides.
  rig.Release("throttle");
  rig.Run(0.2);
  EXPECT_EQ(Showing(rig), "PromptRelease");
  rig.Release("clutch");
  rig.Tick();
  EXPECT_EQ(Showing(rig), "none");
  rig.Run(2);
  EXPECT_EQ(Showing(rig), "none");
}

TEST(presentationPrompts, AFalseStartEndsThePromptsToo) {
  Rig rig;
  rig.Start({});
  rig.Press("clutch");
  rig.Run(0.5);
  // The clutch goes before BatDauDem is set, which makes this the false start. The countdown still
  // runs on, so the lamp can be awaited below.
  rig.Release("clutch");
  rig.Tick();
  EXPECT_EQ(Showing(rig), "none");
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 6));
  rig.Tick();
  EXPECT_EQ(Showing(rig), "none") << "no RELEASE! once the clutch is gone";
}

// Each points at its own control: the arrow stands over the control's middle,
// the plate clear of it.
TEST(presentationPrompts, PointAtTheirControls) {
  // The layout is read straight after the start, when just the clutch prompt is up, so the
  // rectangles of the hidden prompts are measured as well.
  Rig rig;
  rig.Start({});
  struct Case {
    const char *prompt, *control;
  } cases[] = {{"PromptHoldClutch", "clutch"},
               {"PromptRevThrottle", "throttle"},
               {"PromptRelease", "clutch"}};
  for (const Case& c : cases)
    for (auto [w, h] : {std::pair{1440.0f, 1080.0f}, {2520.0f, 1080.0f}, {1080.0f, 2340.0f}}) {
      SCOPED_TRACE(std::string(c.prompt) + " at " + std::to_string(static_cast<int>(w)));
      engine::Rect arrow = engine::LayoutRect(rig.Obj((std::string(c.prompt) + "_Arrow").c_str()), w, h);
      engine::Rect plate = engine::LayoutRect(rig.Obj((std::string(c.prompt) + "_Plate").c_str()), w, h);
      engine::Rect control = engine::LayoutRect(rig.Obj(c.control), w, h);
      EXPECT_NEAR(arrow.x + arrow.w / 2, control.x + control.w / 2, 1);
      // y grows downwards: the arrow's lower edge must be at or above the control's top, and the
      // plate may overlap the arrow by one unit at most.
      EXPECT_LE(arrow.y + arrow.h, control.y);
      EXPECT_LE(plate.y + plate.h, arrow.y + 1);
    }
}

}  // namespace

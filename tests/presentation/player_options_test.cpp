// The player's settings in the real race scene: the HUD's speed and the
// strip's boards in the chosen units, the race controls and their prompts on
// the chosen side, the settings reached from the pause screen, and none of it
// changing the race or the result's labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/format.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "presentation/MirroredControls.h"
#include "race/race_rig.h"

namespace {

using race_rig::Rig;

std::multiset<std::string> Boards(Rig& rig) {
  std::multiset<std::string> out;
  for (const auto& o : rig.scene().objects())
    if (o->name == "Marker") out.insert(o->GetComponent<engine::Visual>()->label);
  return out;
}

// 50 m apart up to 400 m on both sides of the strip, and the two finish boards.
std::multiset<std::string> ExpectedBoards(bool feet) {
  std::multiset<std::string> out;
  for (int m = 50; m <= 400; m += 50) {
    const std::string label =
        feet ? std::to_string(std::lround(m / 0.3048)) + " ft" : std::to_string(m) + " m";
    out.insert(label);
    out.insert(label);
  }
  out.insert(feet ? "659 ft" : "201 m");
  out.insert(feet ? "1319 ft" : "402 m");
  return out;
}

TEST(presentationPlayerOptions, HudSpeedAndBoardsInTheChosenUnits) {
  for (bool imperial : {false, true}) {
    SCOPED_TRACE(imperial ? "mph and feet" : "km/h and metres");
    Rig rig;
    rig.game.playerOptions().mph = rig.game.playerOptions().feet = imperial;
    rig.Start({});
    EXPECT_EQ(Boards(rig), ExpectedBoards(imperial));
    EXPECT_EQ(rig.TextOf("SpeedCaption_Text"), imperial ? "MPH" : "KM/H");
    rig.GoodLaunch(false);
    rig.Run(1.5);
    // The HUD shows the speed the bike had when its frame step began.
    const PlayerController& pc = rig.player();
    const double kmh = pc.TocDoHienTai + pc.TocDoAo;
    ASSERT_GT(kmh, 60);
    rig.Tick();
    EXPECT_EQ(rig.TextOf("txtTocDoHienTai"),
              engine::FormatF0(imperial ? kmh / 1.609344 : kmh, rig.game.numberFormat()));
  }
}

// Changed on the pause screen, the units and the side apply when the race goes on.
TEST(presentationPlayerOptions, SettingsFromThePauseApplyOnResume) {
  Rig rig;
  rig.Start({});
  rig.GoodLaunch(false);
  rig.Run(1);
  rig.Tap("pause");
  rig.Tap("pause_settings");
  EXPECT_TRUE(rig.Shown("settings"));
  EXPECT_FALSE(rig.Shown("resume"));
  EXPECT_FALSE(rig.Shown("pause_restart"));
  EXPECT_FALSE(rig.Shown("pause_menu"));
  EXPECT_EQ(rig.TextOf("settings_status"), "Backups are not available here.");
  rig.Tap("settings_mph");
  rig.Tap("settings_feet");
  rig.Tap("settings_left");
  EXPECT_EQ(Boards(rig), ExpectedBoards(true)) << "the boards change behind the panel";
  rig.Tap("settings_back");
  EXPECT_TRUE(rig.Shown("resume"));
  EXPECT_TRUE(rig.Shown("pause_settings"));
  EXPECT_EQ(rig.game.time().timeScale(), 0.0f) << "still paused";
  rig.Tap("resume");
  const PlayerController& pc = rig.player();
  const double kmh = pc.TocDoHienTai + pc.TocDoAo;
  rig.Tick();
  EXPECT_EQ(rig.TextOf("txtTocDoHienTai"),
            engine::FormatF0(kmh / 1.609344, rig.game.numberFormat()));
  EXPECT_TRUE(rig.scene().FindComponent<MirroredControls>()->mirrored());
  const engine::Rect shift = engine::LayoutRect(rig.Obj("shift"), 1920, 1080);
  EXPECT_LT(shift.x + shift.w, 960) << "the shift control moved to the left";
}

// Each control and each prompt stands where the other hand would have it: the
// right-handed layout reflected across the screen's middle, each prompt's
// arrow still over its own control.
TEST(presentationPlayerOptions, MirroredControlsAndPromptsSwapSides) {
  struct Pointer {
    const char* prompt;
    const char* control;
  };
  const Pointer pointers[] = {{"PromptHoldClutch", "clutch"},
                              {"PromptRevThrottle", "throttle"},
                              {"PromptRelease", "clutch"}};
  const char* moved[] = {"clutch", "throttle", "shift", "PromptHoldClutch_Plate",
                         "PromptHoldClutch_Arrow", "PromptRevThrottle_Plate",
                         "PromptRevThrottle_Arrow", "PromptRelease_Plate", "PromptRelease_Arrow"};
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1440, 1080}, std::pair{1080, 2340}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Rig right, left;
    left.game.playerOptions().mirrored = true;
    right.Start({});
    left.Start({});
    for (const char* name : moved) {
      const engine::Rect a = engine::LayoutRect(right.Obj(name), fw, fh);
      const engine::Rect b = engine::LayoutRect(left.Obj(name), fw, fh);
      EXPECT_NEAR(b.x, fw - a.x - a.w, 0.01f) << name;
      EXPECT_NEAR(b.y, a.y, 0.01f) << name;
      EXPECT_NEAR(b.w, a.w, 0.01f) << name;
    }
    for (Rig* rig : {&right, &left})
      for (const Pointer& p : pointers) {
        const engine::Rect arrow =
            engine::LayoutRect(rig->Obj((std::string(p.prompt) + "_Arrow").c_str()), fw, fh);
        const engine::Rect control = engine::LayoutRect(rig->Obj(p.control), fw, fh);
        const float mid = arrow.x + arrow.w / 2;
        EXPECT_TRUE(mid > control.x && mid < control.x + control.w)
            << p.prompt << " points past " << p.control;
      }
    const engine::Rect clutch = engine::LayoutRect(left.Obj("clutch"), fw, fh);
    EXPECT_GT(clutch.x, fw / 2) << "left-handed: the clutch is under the right thumb";
  }
}

// The settings change what is shown, never the race: the same inputs give the
// same race and the same result labels in any units, on either side.
TEST(presentationPlayerOptions, TheRaceAndItsResultLabelsStayTheSame) {
  struct Seen {
    float playerTime, aiTime;
    std::string speed, time;
  };
  auto race = [](bool changed) {
    Rig rig(9);
    engine::PlayerOptions& o = rig.game.playerOptions();
    o.mph = o.feet = o.mirrored = changed;
    o.ghost = !changed;
    rig.Start({});
    rig.AutoShift();
    rig.GoodLaunch(false);
    EXPECT_TRUE(rig.RunUntil([] { return GameConTroller::DaCoKetQua; }, 40));
    rig.Run(1);
    GameConTroller& g = rig.gct();
    return Seen{g.ThoiGianChayPlayer1, g.ThoiGianChayAI, g.speedText ? g.speedText->text : "",
                g.timeText ? g.timeText->text : ""};
  };
  const Seen plain = race(false), changed = race(true);
  EXPECT_EQ(plain.playerTime, changed.playerTime);
  EXPECT_EQ(plain.aiTime, changed.aiTime);
  EXPECT_FALSE(plain.speed.empty());
  EXPECT_EQ(plain.speed, changed.speed) << "the result's designed labels keep their format";
  EXPECT_EQ(plain.time, changed.time);
}

}  // namespace

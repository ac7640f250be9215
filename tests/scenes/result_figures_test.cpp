// The result in the player's units, every figure with its unit, while the
// race's own labels (what a headless run reports) keep the design's figures;
// and a championship board at the top level that says it could not go higher.
#include <gtest/gtest.h>

#include <string>

#include "data/Keys.h"
#include "engine/format.h"
#include "engine/player_options.h"
#include "race/race_rig.h"

namespace {

using race_rig::RaceSetup;
using race_rig::Rig;

std::string Text(Rig& rig, const char* name) {
  return rig.Obj(name).GetComponent<engine::Text>()->text;
}
bool Drawn(Rig& rig, const char* name) {
  engine::GameObject& o = rig.Obj(name);
  return o.activeInHierarchy() && o.GetComponent<engine::Text>()->enabled;
}

TEST(raceResultFigures, EachFigureWithItsUnitTheDesignsLabelsKept) {
  struct Case {
    const char* name;
    bool mph, playerFirst;
  } cases[] = {{"win in km/h", false, true}, {"win in mph", true, true}, {"loss in mph", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.game.playerOptions().mph = c.mph;
    rig.Start(RaceSetup{});
    rig.AutoShift(86);
    rig.GoodLaunch(false);
    rig.Run(3);
    if (c.playerFirst)
      rig.gct().VeDich();
    else
      rig.gct().AIVeDich();
    rig.Tick(2);
    const float speed = rig.gct().ResultSpeed;
    ASSERT_GT(speed, 0);
    // The design's figures, in speed units, as the race wrote them.
    EXPECT_EQ(Text(rig, "SpeedText"), engine::FormatF0(speed));
    EXPECT_FALSE(Drawn(rig, "SpeedText"));
    EXPECT_FALSE(Drawn(rig, "TimeText"));
    // What the screen shows: the same speed in the player's unit, the time in s.
    const engine::PlayerOptions& o = rig.game.playerOptions();
    EXPECT_TRUE(Drawn(rig, "SpeedShown"));
    EXPECT_EQ(Text(rig, "SpeedShown"),
              engine::FormatF0(engine::ShownSpeed(speed, o)) + (c.mph ? " mph" : " km/h"));
    EXPECT_EQ(Text(rig, "TimeShown"), Text(rig, "TimeText") + " s");
    EXPECT_EQ(Text(rig, "TimeCaption"), "TIME FROM GREEN");
    // The slip's figures are on another clock, and it says so.
    rig.game.playerOptions().feet = c.mph;
    rig.Tick(2);
    const std::string note = Text(rig, "SlipNote");
    EXPECT_NE(note.find("ET from the start line"), std::string::npos) << note;
    EXPECT_NE(note.find(c.mph ? "last 66 ft" : "last 20 m"), std::string::npos) << note;
  }
}

TEST(raceResultFigures, AJumpedStartShowsNoFigures) {
  Rig rig;
  rig.Start(RaceSetup{});
  rig.gct().DeLoi();
  rig.gct().VeDich();
  rig.Tick(2);
  EXPECT_EQ(Text(rig, "SpeedText"), "0000");
  EXPECT_EQ(Text(rig, "TimeText"), "0000");
  EXPECT_EQ(Text(rig, "SpeedShown"), "\u2014");
  EXPECT_EQ(Text(rig, "TimeShown"), "\u2014");
}

// The level can rise no further than the top: the board says "TOP LEVEL"
// there, not a "NEW LEVEL" the store does not hold.
TEST(raceResultFigures, TheTopLevelIsNotANewOne) {
  struct Case {
    int before;
    const char* caption;
    int after;
  } cases[] = {{Keys::kMaxPlayerLevel - 1, "NEW LEVEL", Keys::kMaxPlayerLevel},
               {Keys::kMaxPlayerLevel, "TOP LEVEL", Keys::kMaxPlayerLevel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Rig rig;
    rig.store.SetInt(Keys::PlayerLevel, c.before);
    RaceSetup s;
    s.mode = 2;
    rig.Start(s);
    rig.gct().VeDich();
    rig.Tick(2);
    EXPECT_EQ(rig.store.GetInt(Keys::PlayerLevel), c.after);
    EXPECT_EQ(Text(rig, "LevelCaption"), c.caption);
    EXPECT_EQ(Text(rig, "LevelText"), std::to_string(c.after + 1));
  }
}

}  // namespace

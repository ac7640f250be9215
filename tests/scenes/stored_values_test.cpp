// Stored values the game never writes itself, as a hand-edited or damaged
// store holds them. Read through the key table they are used as legal values;
// and even without the table, no step on a stored integer overflows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/ui.h"
#include "menu/UIControllers.h"
#include "menu/menu_fixture.h"
#include "race/race_rig.h"
#include "scenes/scenes.h"

namespace {

// The ends of the 32-bit range: one step up from the first or down from the second does not fit,
// and signed overflow is undefined in C++.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr float kInf = std::numeric_limits<float>::infinity();

using race_rig::RaceSetup;
using race_rig::Rig;

// Counts digit characters only, so words, signs, spaces and points around the number don't matter:
// "12.5 KM" has three digits.
bool DigitsAtMost(const std::string& text, std::size_t digits) {
  std::size_t n = 0;
  for (char c : text) n += c >= '0' && c <= '9';
  return n <= digits;
}

// A race on the real scene through the key table (as RegisterGameScenes
// leaves it), with a steady rider.
struct RangedRig : Rig {
  // The base Rig is complete by now, so its game exists. Setting the rules here puts them in place
  // before a test's Preset, Load or Start reads a value.
  RangedRig() { game.UseKeyRules(Keys::All()); }
  // Returns false when no result comes within limit seconds. The automatic shifting is armed
  // before the launch so that the first gear change is already covered.
  bool RaceToResult(double limit = 60) {
    AutoShift();
    GoodLaunch(false);
    return RunUntil([] { return GameConTroller::DaCoKetQua; }, limit);
  }
};

// Acceleration and top speed are spoilt for gears 1 to 6, which makes the twelve keys counted in
// the log. The writes come between Preset and Load: earlier they could be replaced by the preset,
// later the scene would have been loaded without them.
TEST(storedRanges, AnOpponentOfHugeAccelerationShowsASpeedOfThreeDigits) {
  RangedRig rig;
  rig.Preset({});
  for (int g = 1; g <= 6; ++g) {
    rig.store.SetFloat(Keys::AIRecord().GiaTocSo[g], 1e30f);
    rig.store.SetFloat(Keys::AIRecord().TocDoCaoNhatSo[g], 1e30f);
  }
  rig.Load();
  ASSERT_TRUE(rig.RaceToResult());
  const std::string speed = rig.TextOf("SpeedText");
  EXPECT_TRUE(DigitsAtMost(speed, 3)) << speed;
  // Read from the store directly and not through the game's rules, which shows that the correction
  // applies to reading and is not written back.
  EXPECT_EQ(rig.store.GetFloat(Keys::GiaTocSo1AI), 1e30f) << "the stored value is left";
  EXPECT_EQ(rig.log.lines.size(), 12u) << "one line for each of the twelve keys";
  for (const std::string& line : rig.log.lines) {
    EXPECT_NE(line.find("AI"), std::string::npos) << line;
    EXPECT_EQ(line.find("e+30"), std::string::npos) << "no value in the line: " << line;
  }
}

// NaN is tried beside both infinities because every ordering comparison with it is false, so a
// plain "below the minimum, above the maximum" clamp would let it through into the speed.
TEST(storedRanges, AnInfiniteTuningStillFinishesTheRace) {
  for (float tool : {kInf, -kInf, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(tool);
    RangedRig rig;
    RaceSetup s;
    s.tool = tool;
    rig.Start(s);
    ASSERT_TRUE(rig.RaceToResult());
    EXPECT_TRUE(std::isfinite(rig.player().TocDoHienTai));
    EXPECT_TRUE(rig.trace.Of("finish").size() == 1u);
  }
}

class storedRangesMenu : public menu_test::MenuFixture {
 protected:
  void SetUp() override {
    // Has to precede the base SetUp, so that whatever the menu reads while it is being set up
    // already passes through the key table.
    g.game.UseKeyRules(Keys::All());
    MenuFixture::SetUp();
  }
};

class NaNTuning : public storedRangesMenu {
  void Prepare(engine::SettingsStore& s) override {
    Pelnox::SetOpenDragBike(s, 1, 0);
    s.SetFloat(Keys::DragTool1, std::numeric_limits<float>::quiet_NaN());
  }
};

TEST_F(NaNTuning, TheSliderShowsALegalValue) {
  Tap("btn_tuning");
  Tap("tuning_gear1");
  ASSERT_TRUE(Shown("tuning_slider"));
  const float v = Obj("tuning_slider").GetComponent<engine::Slider>()->value();
  // Both comparisons are false for NaN, so this one condition rejects it as well as numbers
  // outside 0 to 1.
  EXPECT_TRUE(v >= 0 && v <= 1) << v;
}

class RiderNinetyNine : public storedRangesMenu {
  void Prepare(engine::SettingsStore& s) override { s.SetInt(Keys::CharDangChon, 99); }
};

// The stored 99 is read as the last rider, kRiderCount - 1, so one step forward wraps to 0. A step
// taken from the raw 99 would not start at the end of the table.
TEST_F(RiderNinetyNine, TheRiderScreenNamesARider) {
  EXPECT_EQ(ui().TongSoChar, Keys::kRiderCount) << "the key table's rider count";
  Tap("btn_rider");
  EXPECT_FALSE(TextOf("rider_name").empty());
  Tap("rider_next");
  EXPECT_EQ(I(Keys::CharDangChon), 0) << "from the last rider to the first";
}

class ClassAndBikeOutOfTable : public storedRangesMenu {
  void Prepare(engine::SettingsStore& s) override {
    s.SetInt(Keys::HePlayer, 7);
    s.SetInt(Keys::XeDangChon3, 5);
    s.SetInt(Keys::XeDangChon2, -40);
  }
};

// The stored -40 reads as bike 0, shown as "Two-Stroke 1". One step back from 0 wraps to 8, the
// last of the nine bikes in that class.
TEST_F(ClassAndBikeOutOfTable, TheGarageShowsABikeOfTheTable) {
  Tap("btn_garage");
  // Class 7 reads as 3, which has no bikes; the class toggles lead to real ones.
  Tap("garage_class_twostroke");
  EXPECT_EQ(TextOf("garage_bike_name"), "Two-Stroke 1");
  Tap("garage_prev");
  EXPECT_EQ(I(Keys::XeDangChon2), 8);
}

// ---- without the key table: steps on extreme integers stay defined ------------------

TEST(storedExtremes, ATopLevelChampionshipWinSaturates) {
  Rig rig;  // no key table: the race reads the store as it is
  RaceSetup s;
  s.mode = 2;
  s.aiBike = 0;
  s.difficulty = 0;
  rig.Preset(s);
  rig.store.SetInt(Keys::PlayerLevel, kIntMax);
  rig.Load();
  rig.AutoShift();
  rig.GoodLaunch(false);
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::DaCoKetQua; }, 60));
  ASSERT_TRUE(rig.Shown("WIN_UI"));
  EXPECT_EQ(rig.store.GetInt(Keys::PlayerLevel), Keys::kMaxPlayerLevel);
}

// Player and opponent get the same slot count. The top gear must stay within 6 at the upper end,
// and the player's may go down to -1 but no lower, even from the smallest integer.
TEST(storedExtremes, GearSlotCountsAtTheIntLimitsRaceWithoutOverflow) {
  for (std::int32_t slots : {kIntMin, kIntMax, -1, 0}) {
    SCOPED_TRACE(slots);
    Rig rig;
    rig.Preset({});
    rig.store.SetInt(Keys::SoCapSo, slots);
    rig.store.SetInt(Keys::SoCapSoAI, slots);
    rig.Load();
    EXPECT_LE(rig.player().TopGear(), 6);
    EXPECT_GE(rig.player().TopGear(), -1);
    EXPECT_LE(rig.ai().TopGear(), 6);
    rig.AutoShift();
    rig.GoodLaunch(false);
    // A fixed eight seconds rather than a wait for the result: the gears are what is checked here,
    // and no finish is demanded of bikes with such slot counts.
    rig.Run(8);
    EXPECT_LE(rig.player().CapSoHienTai, 6);
    EXPECT_LE(rig.ai().CapSoHienTai, 6);
  }
}

// Derives from the plain menu fixture and not from storedRangesMenu, so the pickers meet the
// stored integers without any correction by the key table.
class ExtremeIndices : public menu_test::MenuFixture {
 protected:
  void Prepare(engine::SettingsStore& s) override {
    Pelnox::SetOpenDragBike(s, 1, 0);
    Pelnox::SetOpenDragBike(s, 0, 1);
  }
};

TEST_F(ExtremeIndices, PickersStepFromTheIntLimitsIntoTheirTables) {
  struct Case {
    const char* screen;
    const char* control;
    const char* key;
    std::int32_t stored;
    std::int32_t lo, hi;
  };
  // Each "next" starts from the largest integer and each "prev" from the smallest, the direction
  // in which a plain step would overflow. The bounds are inclusive: 0 to 19 allows twenty bikes.
  const Case cases[] = {
      {"btn_garage", "garage_next", Keys::XeDangChon0, kIntMax, 0, 19},
      {"btn_garage", "garage_prev", Keys::XeDangChon0, kIntMin, 0, 19},
      {"btn_race", "ai_next", Keys::XeDangChonAI0, kIntMax, 0, 19},
      {"btn_race", "ai_prev", Keys::XeDangChonAI0, kIntMin, 0, 19},
      {"btn_rider", "rider_next", Keys::CharDangChon, kIntMax, 0, Keys::kRiderCount - 1},
      {"btn_rider", "rider_prev", Keys::CharDangChon, kIntMin, 0, Keys::kRiderCount - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " from " + std::to_string(c.stored));
    // Written before the screen opens as well, so that opening it also has to cope with the
    // extreme value.
    g.store.SetInt(c.key, c.stored);
    Tap(c.screen);
    g.store.SetInt(c.key, c.stored);  // the screen's opening may have moved it
    Tap(c.control);
    EXPECT_GE(I(c.key), c.lo);
    EXPECT_LE(I(c.key), c.hi);
    // Back to the main menu, with a tick to take effect, because the next case begins by tapping
    // one of its buttons.
    ui().MainMenuON();
    g.Ticks(1);
  }
}

class ExtremeGearSlots : public menu_test::MenuFixture {
 protected:
  // Class 3 has no bikes, so nothing reloads the player's record.
  void Prepare(engine::SettingsStore& s) override {
    s.SetInt(Keys::HePlayer, 3);
    s.SetInt(Keys::SoCapSo, kIntMin);
  }
};

TEST_F(ExtremeGearSlots, ThePerformancePanelCountsGearsWithoutOverflow) {
  Tap("btn_garage");
  g.Ticks(3);
  // This is the smallest 32-bit integer minus one: the panel shows one gear fewer than there are
  // slots. The result does not fit in 32 bits, so the subtraction has to be done in a wider type.
  EXPECT_EQ(TextOf("perf_gears"), "-2147483649");
}

}  // namespace

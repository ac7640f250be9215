// Championship ladder and unlock levels.
#include <gtest/gtest.h>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/settings_store.h"

namespace {

// Checks the championship ladder and the unlock levels against tables written out by hand.
// GetChampionRace turns a level into a race, and LayLevelCuaXe turns a class and bike into the
// level that unlocks it; one test ties the two together by asking for the player's bike of each
// race. The remaining tests cover the edges of the tables and the first start of a new player,
// which must agree with those unlock levels.
struct LadderRow {
  int level;
  ChampionRace race;  // HePlayer, XePlayer, HeAI, XeAI, LevelAI, Distance
};

// Classes are 0 Open, 1 Original and 2 two-stroke. Level 1 therefore reads as Original bike 3
// against two-stroke bike 0. The opponent's level stays 0 up to level 15 and rises to 1 for levels
// 16 and 17.
const LadderRow kLadder[] = {
    {0, {1, 0, 1, 1, 0, 0}},
    {1, {1, 3, 2, 0, 0, 0}},
    {2, {2, 0, 0, 0, 0, 0}},
    {3, {0, 0, 1, 4, 0, 0}},
    {4, {0, 1, 0, 2, 0, 0}},
    {5, {0, 3, 2, 1, 0, 0}},
    {6, {1, 5, 1, 6, 0, 0}},
    {7, {2, 2, 0, 6, 0, 0}},
    {8, {0, 6, 0, 8, 0, 0}},
    {9, {0, 7, 1, 7, 0, 0}},
    {10, {2, 4, 0, 12, 0, 0}},
    {11, {2, 5, 0, 13, 0, 0}},
    {12, {0, 13, 2, 6, 0, 0}},
    {13, {0, 14, 1, 8, 0, 0}},
    {14, {1, 8, 0, 18, 0, 0}},
    {15, {0, 18, 2, 7, 0, 0}},
    {16, {2, 7, 0, 19, 1, 0}},
    {17, {2, 8, 0, 19, 1, 0}},
    // Past either end: the last race with a hard opponent.
    {18, {2, 8, 0, 19, 2, 0}},
    {25, {2, 8, 0, 19, 2, 0}},
    {-1, {2, 8, 0, 19, 2, 0}},
    {1000000, {2, 8, 0, 19, 2, 0}},
    {-2147483647 - 1, {2, 8, 0, 19, 2, 0}},
};

TEST(PelnoxLadder, EveryLevelGivesItsRow) {
  for (const LadderRow& row : kLadder) {
    const ChampionRace got = Pelnox::GetChampionRace(row.level);
    SCOPED_TRACE("level " + std::to_string(row.level));
    EXPECT_EQ(got.HePlayer, row.race.HePlayer);
    EXPECT_EQ(got.XePlayer, row.race.XePlayer);
    EXPECT_EQ(got.HeAI, row.race.HeAI);
    EXPECT_EQ(got.XeAI, row.race.XeAI);
    EXPECT_EQ(got.LevelAI, row.race.LevelAI);
    EXPECT_EQ(got.Distance, row.race.Distance);
  }
}

TEST(PelnoxLadder, EachLevelRidesTheBikeItUnlocks) {
  // Stops at 17 because later levels repeat that level's bike, whose unlock level stays 17. Level
  // 12, for example, rides Open bike 13, which unlocks at 12.
  for (int level = 0; level <= 17; ++level) {
    const ChampionRace race = Pelnox::GetChampionRace(level);
    EXPECT_EQ(Pelnox::LayLevelCuaXe(race.HePlayer, race.XePlayer), level) << "level " << level;
    // Both bikes exist in the catalogue.
    EXPECT_LT(race.XePlayer, Pelnox::BikeCount(race.HePlayer)) << "level " << level;
    EXPECT_LT(race.XeAI, Pelnox::BikeCount(race.HeAI)) << "level " << level;
  }
}

TEST(PelnoxUnlock, LevelsByClassAndBike) {
  // The index is the bike and the value the level it needs. Each table is checked twice, through
  // its own function and through LayLevelCuaXe, so a class sent to the wrong table is caught too.
  const std::vector<int> open = {3,  4,  5,  5,  7,  7,  8,  9,  9,  9,
                                 10, 10, 11, 12, 13, 13, 14, 14, 15, 16};
  const std::vector<int> ogirinal = {0, 0, 1, 1, 4, 6, 7, 10, 14, 15};
  const std::vector<int> twoStroke = {2, 6, 7, 7, 10, 11, 13, 16, 17};
  for (int xe = 0; xe < 20; ++xe) {
    EXPECT_EQ(Pelnox::LevelXeOpen(xe), open[xe]) << xe;
    EXPECT_EQ(Pelnox::LayLevelCuaXe(0, xe), open[xe]) << xe;
  }
  for (int xe = 0; xe < 10; ++xe) {
    EXPECT_EQ(Pelnox::LevelXeOriginal(xe), ogirinal[xe]) << xe;
    EXPECT_EQ(Pelnox::LayLevelCuaXe(1, xe), ogirinal[xe]) << xe;
  }
  for (int xe = 0; xe < 9; ++xe) {
    EXPECT_EQ(Pelnox::LevelXeTwoStroke(xe), twoStroke[xe]) << xe;
    EXPECT_EQ(Pelnox::LayLevelCuaXe(2, xe), twoStroke[xe]) << xe;
  }
}

TEST(PelnoxUnlock, OutsideTheTablesNothingIsLocked) {
  struct Case {
    int He;
    int Xe;
  };
  // Covers the first index past each table, -1, classes that do not exist and a huge index. The
  // answer 0 means no level is needed.
  const Case cases[] = {{0, 20}, {0, -1}, {1, 10}, {1, -1}, {2, 9},      {2, -1},
                        {3, 0},  {3, 7},  {4, 0},  {-1, 0}, {0, 1 << 30}};
  for (const Case& c : cases) {
    EXPECT_EQ(Pelnox::LayLevelCuaXe(c.He, c.Xe), 0) << "class " << c.He << " bike " << c.Xe;
  }
  EXPECT_EQ(Pelnox::LevelXeOpen(20), 0);
  EXPECT_EQ(Pelnox::LevelXeOriginal(-3), 0);
  EXPECT_EQ(Pelnox::LevelXeTwoStroke(9), 0);
}

TEST(PelnoxUnlock, AFreshPlayerAtLevelZero) {
  for (int xe = 0; xe < Pelnox::BikeCount(0); ++xe) {
    // The cheapest Open bike needs level 3, so a new player can use none of them.
    EXPECT_GT(Pelnox::LayLevelCuaXe(0, xe), 0) << "Open bike " << xe << " is locked";
  }
  EXPECT_EQ(Pelnox::LayLevelCuaXe(1, 0), 0);
  EXPECT_EQ(Pelnox::LayLevelCuaXe(1, 1), 0);
  EXPECT_GT(Pelnox::LayLevelCuaXe(1, 2), 0);
  EXPECT_EQ(Pelnox::LayLevelCuaXe(2, 0), 2);
}

// A first start (a store with no rows) rides a bike its level allows, with the
// bike's record; a store that holds anything is left alone, a player's own
// choice of a locked class included.
TEST(PelnoxUnlock, ANewPlayerStartsOnABikeTheGarageAllows) {
  engine::MemorySettingsStore fresh;
  ASSERT_TRUE(Pelnox::StartNewPlayer(fresh));
  const int he = fresh.GetInt(Keys::HePlayer);
  // The chosen bike is stored per class, so the class has to be read first to build the key.
  const int xe = fresh.GetInt(Keys::XeDangChonOf(he));
  EXPECT_EQ(he, 1) << "no Open bike is free at level 0: the Original class";
  EXPECT_EQ(xe, 0);
  EXPECT_LE(Pelnox::LayLevelCuaXe(he, xe), fresh.GetInt(Keys::PlayerLevel));
  engine::MemorySettingsStore original;
  // Writes the same bike directly, as the reference for the record a first start should leave.
  Pelnox::SetDragBikeOfClass(original, 1, 1, 0);
  EXPECT_EQ(fresh.GetInt(Keys::SoCapSo), original.GetInt(Keys::SoCapSo));
  EXPECT_FLOAT_EQ(fresh.GetFloat(Keys::TocDoDeBa), original.GetFloat(Keys::TocDoDeBa));

  engine::MemorySettingsStore kept;
  // The row holds 0, the same as an unwritten key reads. Having any row at all marks the store as
  // used, not the value in it.
  kept.SetInt(Keys::PlayerLevel, 0);
  EXPECT_FALSE(Pelnox::StartNewPlayer(kept));
  EXPECT_EQ(kept.Entries().size(), 1u);
  EXPECT_EQ(kept.GetInt(Keys::HePlayer), 0);
}

}  // namespace

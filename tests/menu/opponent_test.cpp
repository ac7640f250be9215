// Opponent bike cycling, the duplicate guard, the opponent rider draw, and the
// championship set-up, restore and start.
#include <gtest/gtest.h>

#include <map>

#include "common/game_fixture.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "menu/UIControllers.h"
#include "menu_fixture.h"

namespace {

// A controller alone: six bikes in classes 0 and 1, five riders.
class menuOpponent : public ::testing::Test {
 protected:
  // The scene holds nothing but the controller, so a test sees only what its methods write to the
  // store. The tick comes after the counts are set and before a test makes its first call.
  void SetUp() override {
    g.Load("MenuGame", [this](engine::Scene& s) {
      ui = &s.CreateObject("UIControllers").AddComponent<UIControllers>();
      ui->TongSoXeOpen = 6;
      ui->TongSoXeOgirinal = 6;
      ui->TongSoXeTwoStroke = 9;
      ui->TongSoChar = 5;
    });
    g.Ticks(1);
  }
  testing_support::HeadlessGame g;
  UIControllers* ui = nullptr;
};

// Each row stores both choices, makes one step and reads the opponent's slot back. With the player
// on 0/5 and the opponent on 0/4, Next reaches 5, finds it taken and wraps on to 0. With the
// player on 1/0 the opponent may land on 0, because the index alone is no clash.
TEST_F(menuOpponent, CyclingSkipsThePlayersBikeOnlyInTheSameClass) {
  enum Op { Next, Pre };
  struct Case {
    int hePlayer, p, heAI, a;
    Op op;
    int expected;
  } cases[] = {
      {0, 2, 0, 1, Next, 3}, {0, 2, 0, 3, Pre, 1},  // step over the player's bike
      {0, 5, 0, 4, Next, 0}, {0, 0, 0, 5, Next, 1},  // wrap past the end
      {0, 0, 0, 1, Pre, 5},  {0, 5, 0, 0, Pre, 4},   // wrap past bike 0
      {0, 4, 0, 1, Next, 2}, {0, 1, 0, 4, Pre, 3},   // plain steps
      {1, 0, 0, 5, Next, 0}, {1, 0, 0, 0, Pre, 5},   // other class: plain wrap
      {1, 1, 0, 0, Next, 1},                         // other class: player's index not skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.hePlayer << "/" << c.p << " opponent "
                                    << c.heAI << "/" << c.a << (c.op == Next ? " next" : " pre"));
    // All four values are written again for every row, since the class keys decide which slots the
    // step reads and the last step moved one of them.
    g.store.SetInt(Keys::HePlayer, c.hePlayer);
    g.store.SetInt(Keys::XeDangChonOf(c.hePlayer), c.p);
    g.store.SetInt(Keys::HeAI, c.heAI);
    g.store.SetInt(Keys::XeDangChonAIOf(c.heAI), c.a);
    c.op == Next ? ui->ChangeNextAI() : ui->ChangePreAI();
    EXPECT_EQ(g.store.GetInt(Keys::XeDangChonAIOf(c.heAI)), c.expected);
  }
}

// This runs all 72 combinations of player bike, opponent bike and direction inside class 0,
// including those that start with both on the same bike, which the table above leaves out.
TEST_F(menuOpponent, NoStepFromAnyBikeLandsOnThePlayersBike) {
  g.store.SetInt(Keys::HePlayer, 0);
  g.store.SetInt(Keys::HeAI, 0);
  for (int p = 0; p < 6; ++p)
    for (int a = 0; a < 6; ++a)
      for (bool next : {true, false}) {
        // Both slots are set in the innermost loop because the previous step has already moved the
        // opponent.
        g.store.SetInt(Keys::XeDangChon0, p);
        g.store.SetInt(Keys::XeDangChonAI0, a);
        next ? ui->ChangeNextAI() : ui->ChangePreAI();
        int now = g.store.GetInt(Keys::XeDangChonAI0);
        EXPECT_NE(now, p) << "p " << p << " a " << a << (next ? " next" : " pre");
        EXPECT_TRUE(now >= 0 && now < 6) << now;
      }
}

// The player's rider is not stored here and reads as 0, and the draw never yields the player's
// rider. An opponent rider that is no longer 0 therefore shows that the draw ran although no bike
// could be stored.
TEST_F(menuOpponent, OpponentClassOutsideTheTableStoresNoBike) {
  g.store.SetInt(Keys::HeAI, 7);
  g.store.SetInt(Keys::CharDangChonAI, 0);
  for (int k = 0; k < 4; ++k) g.store.SetInt(Keys::XeDangChonAIOf(k), 2);
  ui->ChangeNextAI();
  ui->ChangePreAI();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(g.store.GetInt(Keys::XeDangChonAIOf(k)), 2) << k;
  EXPECT_NE(g.store.GetInt(Keys::CharDangChonAI), 0) << "the rider is still drawn";
}

// The calls build on each other: the player stays on bike 3 of class 1 throughout. The first call
// moves the opponent one bike forward, from 3 to 4, and the later ones must leave it alone.
TEST_F(menuOpponent, DuplicateGuardMovesTheOpponentOffThePlayersBikeOnly) {
  g.store.SetInt(Keys::HePlayer, 1);
  g.store.SetInt(Keys::XeDangChon1, 3);
  g.store.SetInt(Keys::HeAI, 1);
  g.store.SetInt(Keys::XeDangChonAI1, 3);
  ui->ChongTrungXe();
  EXPECT_EQ(g.store.GetInt(Keys::XeDangChonAI1), 4);
  ui->ChongTrungXe();  // already apart: nothing moves
  EXPECT_EQ(g.store.GetInt(Keys::XeDangChonAI1), 4);
  g.store.SetInt(Keys::HeAI, 0);
  g.store.SetInt(Keys::XeDangChonAI0, 3);
  ui->ChongTrungXe();  // same index, other class: no clash
  EXPECT_EQ(g.store.GetInt(Keys::XeDangChonAI0), 3);
}

// The draw first picks a side, the riders below or above the player's, and then a rider within it.
// For player 1 the lower side is rider 0 alone with 1/2, and riders 2 to 4 share the other half,
// 1/6 each. Players 0 and 4 have one side only, so each of its four riders gets 1/4.
TEST_F(menuOpponent, RiderDrawNeverThePlayersAndFairPerSide) {
  struct Case {
    int c;
    std::map<int, double> expected;
  } cases[] = {
      {0, {{1, .25}, {2, .25}, {3, .25}, {4, .25}}},
      {4, {{0, .25}, {1, .25}, {2, .25}, {3, .25}}},
      {2, {{0, .25}, {1, .25}, {3, .25}, {4, .25}}},
      {1, {{0, .5}, {2, 1.0 / 6}, {3, 1.0 / 6}, {4, 1.0 / 6}}},  // sides weigh equally, not by size
  };
  // With 12000 draws the standard deviation of a share is at most about 0.0046, so the tolerance
  // of 0.02 leaves more than four deviations. Fewer draws would need a wider tolerance.
  const int draws = 12000;
  for (const Case& c : cases) {
    g.store.SetInt(Keys::CharDangChon, c.c);
    std::map<int, int> seen;
    for (int i = 0; i < draws; ++i) {
      ui->SetRandomAIChacter();
      ++seen[g.store.GetInt(Keys::CharDangChonAI)];
    }
    EXPECT_EQ(seen.count(c.c), 0u) << "drew the player's rider " << c.c;
    // Indexing the map adds a zero entry for a rider that was never drawn, which then fails on its
    // share. The size check after the loop catches riders outside the expected set.
    for (auto [rider, share] : c.expected)
      EXPECT_NEAR(seen[rider] / double(draws), share, 0.02) << "player " << c.c << " rider " << rider;
    EXPECT_EQ(seen.size(), c.expected.size());
  }
}

class menuChampionship : public menu_test::MenuFixture {
 protected:
  // The player is on class 0 and the opponent on class 2, while the first ladder level uses class
  // 1 for both. The class 1 slots get 7 and 8 so that the test can tell the ladder's writes from
  // what was there.
  void Mine() {
    g.store.SetInt(Keys::HePlayer, 0);
    g.store.SetInt(Keys::XeDangChon0, 3);
    g.store.SetInt(Keys::HeAI, 2);
    g.store.SetInt(Keys::XeDangChonAI2, 4);
    g.store.SetInt(Keys::XeDangChon1, 7);
    g.store.SetInt(Keys::XeDangChonAI1, 8);
    g.store.SetInt(Keys::CharDangChon, 1);
  }
};

TEST_F(menuChampionship, OpeningTakesTheLadderAndBackRestoresTheOwnBikes) {
  Mine();
  Tap("btn_championship");
  // Level 0: class 1 bike 0 against class 1 bike 1, near.
  EXPECT_EQ(I(Keys::HePlayer), 1);
  EXPECT_EQ(I(Keys::XeDangChon1), 0);
  EXPECT_EQ(I(Keys::HeAI), 1);
  EXPECT_EQ(I(Keys::XeDangChonAI1), 1);
  EXPECT_TRUE(Shown("Sprite201m"));
  EXPECT_FALSE(Shown("Sprite402m"));
  EXPECT_NE(I(Keys::CharDangChonAI), 1);
  // The store is checked straight after the tap, but the labels are read only after a frame. The
  // level label counts from one, so level 0 reads "1".
  g.Ticks(1);
  EXPECT_EQ(TextOf("champ_player_bike"), "Original 1");
  EXPECT_EQ(TextOf("champ_ai_bike"), "Original 2");
  EXPECT_EQ(TextOf("champ_level"), "1");
  // Going back restores classes and bikes but neither restores nor redraws the opponent's rider,
  // so the drawn one is kept for comparison.
  int drawn = I(Keys::CharDangChonAI);

  Tap("champ_back");
  EXPECT_EQ(I(Keys::HePlayer), 0);
  EXPECT_EQ(I(Keys::XeDangChon0), 3);
  EXPECT_EQ(I(Keys::HeAI), 2);
  EXPECT_EQ(I(Keys::XeDangChonAI2), 4);
  // Keys of the ladder's class that were not the saved ones keep the ladder's.
  EXPECT_EQ(I(Keys::XeDangChon1), 0);
  EXPECT_EQ(I(Keys::XeDangChonAI1), 1);
  EXPECT_EQ(I(Keys::CharDangChonAI), drawn);
}

TEST_F(menuChampionship, StartStoresModeDistanceAndDifficultyOfTheLadder) {
  struct Case {
    int level, levelAI;
  } cases[] = {{0, 0}, {16, 1}, {25, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The previous row ended in the race scene, so the menu is loaded again before its buttons can
    // be tapped. The store carries over, which is why the settings are written anew below.
    g.game.LoadScene("MenuGame");
    g.Ticks(1);
    g.store.SetInt(Keys::PlayerLevel, c.level);
    g.store.SetInt(Keys::DuongChay, 1);
    g.store.SetInt(Keys::RaceLevel, 3);
    Tap("btn_championship");
    Tap("champ_start");
    ASSERT_EQ(g.scene().name(), "2k");
    ChampionRace r = Pelnox::GetChampionRace(c.level);
    EXPECT_EQ(I(Keys::SingleMode), 2);
    EXPECT_EQ(I(Keys::DuongChay), r.Distance);
    EXPECT_EQ(I(Keys::RaceLevel), c.levelAI);
    // The race reads the ladder's bikes from the records.
    engine::MemorySettingsStore expected;
    switch (r.HePlayer) {
      case 0: Pelnox::SetOpenDragBike(expected, 1, r.XePlayer); break;
      case 1: Pelnox::SetOgirinalDragBike(expected, 1, r.XePlayer); break;
      default: Pelnox::SetTwoStrokeDragBike(expected, 1, r.XePlayer); break;
    }
    EXPECT_EQ(I(Keys::SoCapSo), expected.GetInt(Keys::SoCapSo));
    EXPECT_FLOAT_EQ(F(Keys::TocDoCaoNhatSo1), expected.GetFloat(Keys::TocDoCaoNhatSo1));
    EXPECT_FLOAT_EQ(F(Keys::GiaTocSo2), expected.GetFloat(Keys::GiaTocSo2));
  }
}

// The guard runs at two moments: when the race settings open, and when an opponent class is tapped
// there. The first moves the opponent from 0 to 1 in class 0, the second from 2 to 3 in class 1.
TEST_F(menuChampionship, RaceSettingsMoveTheOpponentOffThePlayersBike) {
  g.store.SetInt(Keys::HePlayer, 0);
  g.store.SetInt(Keys::XeDangChon0, 0);
  g.store.SetInt(Keys::HeAI, 0);
  g.store.SetInt(Keys::XeDangChonAI0, 0);  // fresh installation: both on bike 0
  Tap("btn_race");
  EXPECT_EQ(I(Keys::XeDangChonAI0), 1);
  EXPECT_NE(I(Keys::CharDangChonAI), I(Keys::CharDangChon));
  // Choosing the player's class while the opponent's index of it clashes.
  g.store.SetInt(Keys::XeDangChon1, 2);
  g.store.SetInt(Keys::XeDangChonAI1, 2);
  Tap("btn_back");
  g.store.SetInt(Keys::HePlayer, 1);
  Tap("btn_race");  // opponent still on class 0: no clash with a class-1 player
  EXPECT_EQ(I(Keys::XeDangChonAI0), 1);
  Tap("ai_class_ogirinal");
  EXPECT_EQ(I(Keys::HeAI), 1);
  EXPECT_EQ(I(Keys::XeDangChonAI1), 3);
}

}  // namespace

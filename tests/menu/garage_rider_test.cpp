// Garage browsing, the lock notice, the snapshot the back button restores,
// and the rider screen's browse / use / back.
#include <gtest/gtest.h>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/visual.h"
#include "menu_fixture.h"
#include "scenes/scenes.h"

namespace {

using menu_test::MenuFixture;

class menuGarage : public MenuFixture {
 protected:
  void Open(int level, int he, int bike) {
    g.store.SetInt(Keys::PlayerLevel, level);
    g.store.SetInt(Keys::HePlayer, he);
    g.store.SetInt(Keys::XeDangChonOf(he), bike);
    Tap("btn_garage");
  }
};

TEST_F(menuGarage, BrowsingWrapsInsideTheClass) {
  struct Case {
    int he, from;
    const char* button;
    int to;
  } cases[] = {{1, 9, "garage_next", 0}, {1, 0, "garage_prev", 9}, {0, 19, "garage_next", 0},
               {0, 0, "garage_prev", 19}, {2, 8, "garage_next", 0}, {2, 4, "garage_prev", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Open(30, c.he, c.from);
    Tap(c.button);
    EXPECT_EQ(I(Keys::XeDangChonOf(c.he)), c.to) << "class " << c.he << " from " << c.from;
    EXPECT_EQ(I(Keys::HePlayer), c.he);
    Tap("btn_back");
  }
}

TEST_F(menuGarage, ShownModelAndNameFollowTheBrowsedBike) {
  Open(30, 0, 3);
  Tap("garage_next");
  g.Ticks(1);
  EXPECT_EQ(TextOf("garage_bike_name"), "Open 5");
  engine::GameObject& garageShow = Obj("ShowXeGarageObject");
  engine::GameObject* shown = nullptr;
  int shownBikes = 0;
  for (auto* group : garageShow.children())
    for (auto* model : group->children())
      if (model->activeInHierarchy()) {
        ++shownBikes;
        shown = model;
      }
  ASSERT_EQ(shownBikes, 1);
  EXPECT_EQ(shown->name, "Open 5");
  // Re-shown every frame, yet never hidden in between (no appear-replay flicker).
  unsigned before = shown->activations();
  unsigned groupBefore = shown->parent()->activations();
  g.Ticks(10);
  EXPECT_EQ(shown->activations(), before);
  EXPECT_EQ(shown->parent()->activations(), groupBefore);
}

TEST_F(menuGarage, LockedBikesHideUseAndShowTheLevelToReach) {
  struct Case {
    int level, he, bike;
    bool locked;
    const char* reach;
  } cases[] = {
      {0, 0, 0, true, "4"},    // unlocks at 3
      {3, 0, 0, false, ""},    // level equal to the unlock level
      {0, 1, 1, false, ""},    // free from the start
      {2, 2, 1, true, "7"},    // unlocks at 6
      {15, 0, 19, true, "17"}, // unlocks at 16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " class " << c.he << " bike " << c.bike);
    // Browsed to, so it is not the bike in use (that one offers no USE).
    Open(c.level, c.he, (c.bike + 1) % Pelnox::BikeCount(c.he));
    Tap("garage_prev");
    EXPECT_EQ(Shown("garage_use"), !c.locked);
    EXPECT_EQ(Shown("garage_lock"), c.locked);
    if (c.locked) {
      EXPECT_EQ(TextOf("garage_lock_level"), c.reach);
    }
    Tap("btn_back");
  }
}

TEST_F(menuGarage, BackPutsBackTheSnapshotUnlessUseWasPressed) {
  Open(30, 0, 3);
  Tap("garage_next");
  Tap("garage_next");
  Tap("btn_back");
  EXPECT_EQ(I(Keys::XeDangChon0), 3);

  g.store.SetFloat(Keys::DragTool2, 0.9f);
  Tap("btn_garage");
  Tap("garage_next");
  Tap("garage_next");
  Tap("garage_use");
  for (int gear = 1; gear <= 6; ++gear) EXPECT_FLOAT_EQ(F(Keys::DragToolOf(gear)), 0.5f) << gear;
  Tap("garage_next");
  Tap("garage_next");
  Tap("btn_back");
  EXPECT_EQ(I(Keys::XeDangChon0), 5);
}

TEST_F(menuGarage, ClassChangedWithoutUseIsPutBackButTheOtherClassKeepsItsBrowse) {
  Open(30, 0, 3);
  Tap("garage_class_ogirinal");
  EXPECT_EQ(I(Keys::HePlayer), 1);
  Tap("garage_next");
  Tap("btn_back");
  EXPECT_EQ(I(Keys::HePlayer), 0);
  EXPECT_EQ(I(Keys::XeDangChon0), 3);
  EXPECT_EQ(I(Keys::XeDangChon1), 1);
}

TEST_F(menuGarage, LockNoticeFollowsAClassChange) {
  Open(0, 1, 0);
  Tap("garage_next");  // another free bike
  EXPECT_TRUE(Shown("garage_use"));
  g.store.SetInt(Keys::XeDangChon2, 0);
  Tap("garage_class_twostroke");  // TwoStroke bike 0 unlocks at 2
  EXPECT_FALSE(Shown("garage_use"));
  EXPECT_EQ(TextOf("garage_lock_level"), "3");
}

TEST_F(menuGarage, ClassTogglesShowTheStoredClassOnEntry) {
  Open(30, 2, 0);
  EXPECT_TRUE(ToggleOf("garage_class_twostroke").isOn());
  EXPECT_FALSE(ToggleOf("garage_class_twostroke").interactable);
  EXPECT_FALSE(ToggleOf("garage_class_open").isOn());
  EXPECT_FALSE(ToggleOf("garage_class_ogirinal").isOn());
}

// A stored index outside the class (an old or edited store) is wrapped into
// it on opening, with one log line; browsing then never leaves the table.
TEST_F(menuGarage, StoredBikeOutsideItsClassIsWrappedIn) {
  struct Case {
    int he, stored, shown, next;
  } cases[] = {{0, 25, 5, 6},
               {0, 20, 0, 1},
               {0, -1, 19, 0},
               {1, 10, 0, 1},
               {2, -30, 6, 7},
               {0, 2147483647, 7, 8},
               {2, -2147483647 - 1, 7, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.he << " stored " << c.stored);
    g.log.lines.clear();
    Open(30, c.he, c.stored);
    EXPECT_EQ(I(Keys::XeDangChonOf(c.he)), c.shown);
    ASSERT_EQ(g.log.lines.size(), 1u);
    EXPECT_NE(g.log.lines[0].find(std::to_string(c.stored)), std::string::npos) << g.log.lines[0];
    g.Ticks(1);
    EXPECT_EQ(TextOf("garage_bike_name"), std::string(c.he == 0   ? "Open "
                                                      : c.he == 1 ? "Original "
                                                                  : "Two-Stroke ") +
                                              std::to_string(c.shown + 1));
    Tap("garage_next");
    EXPECT_EQ(I(Keys::XeDangChonOf(c.he)), c.next);
    EXPECT_EQ(g.log.lines.size(), 1u);
    Tap("btn_back");
    EXPECT_EQ(I(Keys::XeDangChonOf(c.he)), c.shown) << "BACK restores the wrapped bike";
  }
  // A class toggle to a class whose stored bike is out of range wraps it too.
  g.store.SetInt(Keys::XeDangChon2, 40);
  Open(30, 0, 0);
  Tap("garage_class_twostroke");
  EXPECT_EQ(I(Keys::XeDangChon2), 4);
  Tap("garage_prev");
  EXPECT_EQ(I(Keys::XeDangChon2), 3);
}

// In the game the store is read through the key ranges first: a stored bike
// past the class reads as its last bike (said once), and browsing from there
// stays inside the table.
TEST(menuGarageInTheGame, AStoredBikePastItsClassShowsARealBike) {
  testing_support::HeadlessGame h;
  RegisterGameScenes(h.game);
  h.store.SetInt(Keys::PlayerLevel, 30);
  h.store.SetInt(Keys::HePlayer, 0);
  h.store.SetInt(Keys::XeDangChon0, 25);
  h.game.LoadScene("MenuGame");
  h.Ticks(1);
  auto tap = [&](const char* name) {
    engine::GameObject* o = h.scene().Find(name);
    ASSERT_TRUE(o && o->activeInHierarchy()) << name;
    h.game.PressControl(*o);
    h.game.ReleaseControl(*o);
    h.Ticks(2);
  };
  tap("btn_garage");
  EXPECT_EQ(h.scene().Find("garage_bike_name")->GetComponent<engine::Text>()->text, "Open 20");
  ASSERT_EQ(h.log.lines.size(), 1u);
  EXPECT_NE(h.log.lines[0].find("XeDangChon0"), std::string::npos) << h.log.lines[0];
  tap("garage_next");
  EXPECT_EQ(h.store.GetInt(Keys::XeDangChon0), 0);
  tap("garage_prev");
  EXPECT_EQ(h.store.GetInt(Keys::XeDangChon0), 19);
}

class menuRider : public MenuFixture {};

TEST_F(menuRider, StoredRiderOutsideTheListIsWrappedIn) {
  const int n = ui().TongSoChar;
  struct Case {
    int stored, shown, next;
  } cases[] = {{n, 0, 1}, {n + 3, 3, 4}, {-1, n - 1, 0}, {-2147483647 - 1, 4, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    g.log.lines.clear();
    g.store.SetInt(Keys::CharDangChon, c.stored);
    Tap("btn_rider");
    EXPECT_EQ(I(Keys::CharDangChon), c.shown);
    EXPECT_EQ(g.log.lines.size(), 1u);
    Tap("rider_next");
    EXPECT_EQ(I(Keys::CharDangChon), c.next);
    Tap("btn_back");
    EXPECT_EQ(I(Keys::CharDangChon), c.shown);
  }
}

TEST_F(menuRider, BrowseWrapsAndBackRestoresUnlessUsed) {
  const int n = ui().TongSoChar;
  g.store.SetInt(Keys::CharDangChon, n - 1);
  Tap("btn_rider");
  Tap("rider_next");
  EXPECT_EQ(I(Keys::CharDangChon), 0);
  Tap("rider_prev");
  EXPECT_EQ(I(Keys::CharDangChon), n - 1);
  Tap("btn_back");

  g.store.SetInt(Keys::CharDangChon, 1);
  Tap("btn_rider");
  Tap("rider_next");
  Tap("rider_next");
  Tap("btn_back");
  EXPECT_EQ(I(Keys::CharDangChon), 1);

  Tap("btn_rider");
  Tap("rider_next");
  Tap("rider_next");
  Tap("rider_use");
  Tap("rider_next");
  EXPECT_EQ(I(Keys::CharDangChon), 4);
  Tap("btn_back");
  EXPECT_EQ(I(Keys::CharDangChon), 3);
}

TEST_F(menuRider, ShowsTheBrowsedRider) {
  g.store.SetInt(Keys::CharDangChon, 0);
  Tap("btn_rider");
  Tap("rider_next");
  g.Ticks(1);
  int shown = 0;
  for (auto* model : Obj("ShowNhanVatObject").children())
    if (model->activeInHierarchy()) {
      ++shown;
      EXPECT_EQ(model->GetComponent<engine::Visual>()->variant, 1);
      EXPECT_EQ(TextOf("rider_name"), model->name);
    }
  EXPECT_EQ(shown, 1);
}

// The bike and rider the player has say so where USE would be, and USE is
// offered on every other one that is free.
TEST_F(menuGarage, TheBikeInUseIsMarkedAndOffersNoUse) {
  auto expectCurrent = [&](bool current) {
    EXPECT_EQ(Shown("garage_current"), current);
    EXPECT_EQ(Shown("garage_use"), !current);
  };
  Open(30, 0, 3);
  expectCurrent(true);
  Tap("garage_next");
  expectCurrent(false);
  Tap("garage_prev");
  expectCurrent(true);
  Tap("garage_class_ogirinal");
  expectCurrent(false);
  Tap("garage_use");  // takes Original 2, stored for class 1 before
  expectCurrent(true);
  Tap("garage_class_open");
  expectCurrent(false);  // Open 4 is no longer the bike in use
  Tap("btn_back");
  EXPECT_EQ(I(Keys::HePlayer), 1);

  // A bike in use the level does not allow (an old store) shows the lock.
  Open(0, 0, 19);
  EXPECT_TRUE(Shown("garage_lock"));
  EXPECT_FALSE(Shown("garage_current"));
  EXPECT_FALSE(Shown("garage_use"));
}

TEST_F(menuRider, TheRiderInUseIsMarkedAndOffersNoUse) {
  g.store.SetInt(Keys::CharDangChon, 2);
  Tap("btn_rider");
  EXPECT_TRUE(Shown("rider_current"));
  EXPECT_FALSE(Shown("rider_use"));
  Tap("rider_next");
  EXPECT_FALSE(Shown("rider_current"));
  EXPECT_TRUE(Shown("rider_use"));
  Tap("rider_use");
  EXPECT_TRUE(Shown("rider_current"));
  EXPECT_FALSE(Shown("rider_use"));
  Tap("rider_prev");
  EXPECT_TRUE(Shown("rider_use"));
}

// USE says so for a moment, on both screens where a choice is taken.
TEST_F(menuGarage, UseShowsABriefNotice) {
  struct Case {
    const char *use, *notice;
  };
  Open(0, 1, 0);
  Tap("garage_next");  // another unlocked bike, so USE is offered
  for (const Case& c : {Case{"garage_use", "garage_used"}, Case{"rider_use", "rider_used"}}) {
    SCOPED_TRACE(c.use);
    if (std::string(c.use) == "rider_use") {
      ui().MainMenuON();
      Tap("btn_rider");
      Tap("rider_next");
    }
    EXPECT_FALSE(Shown(c.notice));
    Tap(c.use);
    EXPECT_TRUE(Shown(c.notice));
    g.Seconds(1.5);
    EXPECT_FALSE(Shown(c.notice));
  }
}

}  // namespace

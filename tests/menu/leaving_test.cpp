// Quitting or going to the background with a browsing screen open: the
// player's own choice is put back before the store is written, and coming
// back reopens the screen on it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "menu_fixture.h"

namespace {

using menu_test::MenuFixture;

class menuLeaving : public MenuFixture {
 protected:
  // The player rides Original 1 (free) on rider 1 against Open 3; at level 2
  // the ladder puts both on other bikes.
  void Prepare(engine::SettingsStore& s) override {
    s.SetInt(Keys::PlayerLevel, 2);
    s.SetInt(Keys::HePlayer, 1);
    s.SetInt(Keys::XeDangChon1, 0);
    s.SetInt(Keys::XeDangChon0, 0);
    s.SetInt(Keys::HeAI, 0);
    s.SetInt(Keys::XeDangChonAI0, 2);
    s.SetInt(Keys::CharDangChon, 1);
  }
  // The stored player record holds this class's bike, as the race reads it.
  void ExpectPlayerRecordIs(int he, int bike) {
    engine::MemorySettingsStore want;
    Pelnox::SetDragBikeOfClass(want, he, 1, bike);
    for (const auto& e : want.Entries()) {
      if (e.kind == engine::StoredValue::Kind::Int)
        EXPECT_EQ(g.store.GetInt(e.key), e.i) << e.key;
      else
        EXPECT_FLOAT_EQ(g.store.GetFloat(e.key), e.f) << e.key;
    }
  }
  bool OwnChoiceStored() {
    return I(Keys::HePlayer) == 1 && I(Keys::XeDangChon1) == 0 && I(Keys::HeAI) == 0 &&
           I(Keys::XeDangChonAI0) == 2 && I(Keys::CharDangChon) == 1;
  }
  void ExpectOwnChoice() {
    EXPECT_EQ(I(Keys::HePlayer), 1);
    EXPECT_EQ(I(Keys::XeDangChon1), 0);
    EXPECT_EQ(I(Keys::HeAI), 0);
    EXPECT_EQ(I(Keys::XeDangChonAI0), 2);
    EXPECT_EQ(I(Keys::CharDangChon), 1);
    ExpectPlayerRecordIs(1, 0);
  }
};

struct Visit {
  const char* name;
  const char* open;
  const char* screen;
  const char* back;
  std::vector<const char*> browse;
};

// Each visit leaves the store on something that is not the player's choice:
// a locked bike of another class, the ladder's bikes, another rider.
const Visit kVisits[] = {
    // Open 20 unlocks at level 16.
    {"garage", "btn_garage", "GarageUI", "btn_back", {"garage_class_open", "garage_prev"}},
    {"championship", "btn_championship", "ChampionRaceUI", "champ_back", {}},
    {"rider", "btn_rider", "ChangeCharacterUI", "btn_back", {"rider_next", "rider_next"}},
};

void PrintTo(const Visit& v, std::ostream* os) { *os << v.name; }

class menuLeavingFrom : public menuLeaving, public ::testing::WithParamInterface<Visit> {
 protected:
  void Visit() {
    Tap(GetParam().open);
    for (const char* c : GetParam().browse) Tap(c);
    g.Ticks(2);  // the loaders have the browsed bikes' numbers stored by now
  }
};

TEST_P(menuLeavingFrom, QuittingPutsTheOwnChoiceBackBeforeTheStoreIsWritten) {
  Visit();
  ASSERT_FALSE(OwnChoiceStored()) << "the visit should have moved the stored choice";
  g.game.Quit();
  ExpectOwnChoice();
}

TEST_P(menuLeavingFrom, BackgroundPutsTheChoiceBackAndComingBackReopensTheScreen) {
  Visit();
  g.game.SetBackground(true);
  ExpectOwnChoice();
  g.Ticks(3);  // still in the background: nothing moves the store again
  ExpectOwnChoice();
  g.game.SetBackground(false);
  g.Ticks(1);
  EXPECT_TRUE(Shown(GetParam().screen));
  if (std::string(GetParam().name) == "garage") {
    EXPECT_EQ(TextOf("garage_bike_name"), "Original 1");
    EXPECT_TRUE(ToggleOf("garage_class_ogirinal").isOn());
  }
  // The reopened screen's own BACK leads to the same choice.
  Tap(GetParam().back);
  ExpectOwnChoice();
}

INSTANTIATE_TEST_SUITE_P(Screens, menuLeavingFrom, ::testing::ValuesIn(kVisits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(menuLeaving, AChoiceTakenWithUseSurvivesAndOtherScreensAreLeftAlone) {
  Tap("btn_garage");
  Tap("garage_next");  // Original 2, free
  Tap("garage_use");
  Tap("garage_next");
  g.game.SetBackground(true);
  EXPECT_EQ(I(Keys::XeDangChon1), 1);
  g.game.SetBackground(false);
  Tap("btn_back");

  // Tuning and the main menu hold no snapshot: quitting there writes as is.
  Tap("btn_tuning");
  Slide("tuning_slider", 0.75f);
  g.game.Quit();
  EXPECT_FLOAT_EQ(F(Keys::DragTool1), 0.75f);
  EXPECT_EQ(I(Keys::XeDangChon1), 1);
  EXPECT_TRUE(Shown("ToolUI"));
}

}  // namespace

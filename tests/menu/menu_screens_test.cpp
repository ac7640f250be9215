// Screen switching, the back buttons, race starts, the difficulty stepper,
// the reset, and the layout the front end draws and hit-tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/time.h"
#include "engine/visual.h"
#include "menu/ChonNhanVat.h"
#include "menu_fixture.h"

namespace {

using menu_test::MenuFixture;

// The order here is the order in which OnlyShownRoot joins names. A root missing from the scene
// makes Obj throw, which ends the test.
const char* const kRoots[] = {"MainMenuUI", "ChampionRaceUI", "RaceSettingUI",
                              "GarageUI",   "ChangeCharacterUI", "ToolUI"};

// GetComponent returns a pointer, so the first component found settles the answer.
bool IsControl(const engine::GameObject& o) {
  return o.GetComponent<engine::Button>() || o.GetComponent<engine::Toggle>() ||
         o.GetComponent<engine::Slider>();
}

class menuScreens : public MenuFixture {
 protected:
  // Joins the names of the active roots with commas, so one comparison catches both faults: two
  // open screens give "MainMenuUI,GarageUI" and none gives an empty string. It reads activeSelf, a
  // root's own switch, not whether its parents are shown.
  std::string OnlyShownRoot() {
    std::string shown;
    for (const char* r : kRoots)
      if (Obj(r).activeSelf()) shown += shown.empty() ? r : std::string(",") + r;
    return shown;
  }
};

TEST_F(menuScreens, OpensOnTheMainMenuAtNormalSpeed) {
  EXPECT_EQ(OnlyShownRoot(), "MainMenuUI");
  EXPECT_FALSE(Shown("btn_back"));
  // Coming back from a race in slow motion.
  g.game.time().setTimeScale(0.03f);
  // The slow scale is set before the load, so the check below passes only if loading the menu or
  // its first tick puts the speed back to 1.
  g.game.LoadScene("MenuGame");
  g.Ticks(1);
  EXPECT_FLOAT_EQ(g.game.time().timeScale(), 1.0f);
}

TEST_F(menuScreens, EachScreenShowsAloneAndItsBackLeadsHome) {
  struct Case {
    const char* open;
    const char* root;
    // True where the screen uses the common btn_back; the championship and tuning screens have a
    // back button of their own, and btn_back must stay hidden there.
    bool sharedBack;
    const char* back;
  } cases[] = {
      {"btn_race", "RaceSettingUI", true, "btn_back"},
      {"btn_championship", "ChampionRaceUI", false, "champ_back"},
      {"btn_garage", "GarageUI", true, "btn_back"},
      {"btn_rider", "ChangeCharacterUI", true, "btn_back"},
      {"btn_tuning", "ToolUI", false, "tuning_back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    Tap(c.open);
    EXPECT_EQ(OnlyShownRoot(), c.root);
    EXPECT_EQ(Shown("btn_back"), c.sharedBack);
    Tap(c.back);
    EXPECT_EQ(OnlyShownRoot(), "MainMenuUI");
    EXPECT_FALSE(Shown("btn_back"));
  }
}

// A step past either end lands on the opposite end, however far out the stored value was. This is
// not a plain modulo: 0 with -1 gives 3, and INT32_MAX with +1 gives 1, a sum that does not even
// fit in an int.
TEST_F(menuScreens, RaceLevelStepperWrapsIntoOneToThree) {
  struct Case {
    int stored, step, expected;
  } cases[] = {{3, +1, 1}, {1, -1, 3}, {0, +1, 1}, {2, +1, 3}, {0, -1, 3}, {2, -1, 1},
               {INT32_MAX, +1, 1}, {INT32_MIN, -1, 3}};  // a damaged store wraps too
  for (const Case& c : cases) {
    g.store.SetInt(Keys::RaceLevel, c.stored);
    ui().btn_RaceLevel(c.step);
    EXPECT_EQ(I(Keys::RaceLevel), c.expected) << c.stored << " " << c.step;
  }
}

TEST_F(menuScreens, DistanceStepperStoresMetresWrappedIntoTheThreeDistances) {
  // The test makes its own label and hangs it on the controller before the first step, so that the
  // text written with each step can be read back.
  engine::Text& label = g.scene().CreateObject("distance_label").AddComponent<engine::Text>();
  ui().Distance_text = &label;
  struct Case {
    // A stored 0 is none of the three distances: stepping up from it gives the first, 201, and
    // stepping down gives the last, 603.
    int stored, step, expected;
  } cases[] = {{0, +1, 201},   {201, +1, 402}, {402, +1, 603}, {603, +1, 201},
               {201, -1, 603}, {603, -1, 402}, {0, -1, 603},   {INT32_MAX, +1, 201}};
  for (const Case& c : cases) {
    g.store.SetInt(Keys::DuongChay, c.stored);
    ui().btn_DuongChay(c.step);
    EXPECT_EQ(I(Keys::DuongChay), c.expected) << c.stored << " " << c.step;
    EXPECT_EQ(label.text, std::to_string(c.expected) + "m");
  }
}

TEST_F(menuScreens, PlainStartsWriteOnlyTheModeAndLoadTheRace) {
  struct Case {
    const char* start;
    int mode;
  } cases[] = {{"btn_start_race", 0}, {"btn_start_solo", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // The case before ended in the race scene, so the menu has to be loaded again before its
    // buttons can be tapped.
    g.game.LoadScene("MenuGame");
    g.Ticks(1);
    // A championship screen opened and left before must not leak into the start.
    Tap("btn_championship");
    Tap("champ_back");
    Tap("btn_race");
    Tap("dist_far");
    Tap("level_hard");
    // 2 is neither expected mode, so the check after the start fails unless the start itself
    // writes 0 or 1.
    g.store.SetInt(Keys::SingleMode, 2);
    Tap(c.start);
    EXPECT_EQ(g.scene().name(), "2k");
    EXPECT_EQ(I(Keys::SingleMode), c.mode);
    // The distance and level must still be what dist_far and level_hard stored; the start may not
    // replace them.
    EXPECT_EQ(I(Keys::DuongChay), 1);
    EXPECT_EQ(I(Keys::RaceLevel), 2);
  }
}

TEST_F(menuScreens, BothBikeRecordsHoldTheSelectedBikesWhenARaceStarts) {
  // Browse to a bike and straight away start: the numbers must already follow.
  g.store.SetInt(Keys::PlayerLevel, 30);
  Tap("btn_garage");
  Tap("garage_class_twostroke");
  // Written after the class toggle, so the next tap steps from 0 to 1 whatever bike the class held
  // before.
  g.store.SetInt(Keys::XeDangChon2, 0);
  Tap("garage_next");  // TwoStroke bike 1: seven slots, 73 / 4 in first gear
  // Without USE, btn_back would restore the class and bike held when the garage was opened, and
  // the player's record would follow those.
  Tap("garage_use");
  Tap("btn_back");
  Tap("btn_race");
  Tap("ai_class_open");
  // 18 steps to 19, the last index of the twenty Open bikes, so this does not wrap.
  g.store.SetInt(Keys::XeDangChonAI0, 18);
  Tap("ai_next");  // Open bike 19: five slots, 79 / 5.6
  Tap("btn_start_race");
  ASSERT_EQ(g.scene().name(), "2k");
  EXPECT_EQ(I(Keys::SoCapSo), 7);
  EXPECT_FLOAT_EQ(F(Keys::TocDoCaoNhatSo1), 73);
  EXPECT_FLOAT_EQ(F(Keys::GiaTocSo6), 0.6f);
  EXPECT_EQ(I(Keys::SoCapSoAI), 5);
  EXPECT_FLOAT_EQ(F(Keys::TocDoCaoNhatSo1AI), 79);
  EXPECT_FLOAT_EQ(F(Keys::GiaTocSo1AI), 5.6f);
}

TEST_F(menuScreens, ResetAsksFirstAndKeepSavesEverything) {
  g.store.SetInt(Keys::PlayerLevel, 7);
  g.store.SetInt(Keys::CharDangChon, 3);
  Tap("btn_reset");
  EXPECT_TRUE(Shown("reset_confirm"));
  EXPECT_FALSE(Shown("btn_race")) << "the menu under the question must not take taps";
  Tap("reset_no");
  EXPECT_EQ(I(Keys::PlayerLevel), 7);
  EXPECT_TRUE(Shown("btn_race"));
  Tap("btn_reset");
  Tap("reset_yes");
  g.Ticks(1);
  EXPECT_EQ(I(Keys::PlayerLevel), 0);
  EXPECT_EQ(I(Keys::CharDangChon), 0);
  // The menu shows the stored level plus one, so a reset level of 0 reads "1".
  EXPECT_EQ(TextOf("menu_level"), "1");
}

// Browsed all the way round, the garage shows every bike of the catalogue
// once, in order, and comes back to the first; the rider screen every rider.
// A count that does not match the catalogue skips bikes or shows an empty slot.
TEST_F(menuScreens, CountsMatchTheCatalogueAndShowModelsExist) {
  UIControllers& u = ui();
  g.store.SetInt(Keys::PlayerLevel, 900);  // every bike unlocked: nothing else on screen
  const struct {
    int he;
    const char* shown;  // the garage's name of the class
    int bikes;          // in the catalogue
  } classes[] = {{0, "Open", 20}, {1, "Original", 10}, {2, "Two-Stroke", 9}};
  for (const auto& c : classes) {
    SCOPED_TRACE(c.shown);
    ASSERT_EQ(Pelnox::BikeCount(c.he), c.bikes);
    g.store.SetInt(Keys::HePlayer, c.he);
    g.store.SetInt(Keys::XeDangChonOf(c.he), 0);
    Tap("btn_garage");
    g.Ticks(1);
    std::vector<std::string> seen;
    for (int i = 0; i < c.bikes; ++i) {
      Tap("garage_next");
      g.Ticks(1);
      seen.push_back(TextOf("garage_bike_name"));
    }
    std::vector<std::string> want;
    for (int i = 1; i < c.bikes; ++i)
      want.push_back(std::string(c.shown) + " " + std::to_string(i + 1));
    want.push_back(std::string(c.shown) + " 1");
    EXPECT_EQ(seen, want);
    Tap("btn_back");
  }
  EXPECT_EQ(u.TongSoXeTwoValve, 0) << "the catalogue has no Two-Valve bikes to browse";
  Tap("btn_rider");
  g.Ticks(1);
  const std::string first = TextOf("rider_name");
  std::set<std::string> riderNames{first};
  for (int i = 1; i < u.TongSoChar; ++i) {
    Tap("rider_next");
    g.Ticks(1);
    riderNames.insert(TextOf("rider_name"));
  }
  EXPECT_EQ(static_cast<int>(riderNames.size()), u.TongSoChar) << "every rider once";
  Tap("rider_next");
  g.Ticks(1);
  EXPECT_EQ(TextOf("rider_name"), first) << "and round to the first";
  EXPECT_GE(u.TongSoChar, 5);
  Tap("btn_back");
  for (const char* bike : {"Open 1", "Open 20", "Original 10", "Two-Stroke 9"}) {
    auto* v = Obj(bike).GetComponent<engine::Visual>();
    ASSERT_NE(v, nullptr) << bike;
    EXPECT_EQ(v->kind, "bike");
  }
  EXPECT_EQ(g.scene().Find("Open 21"), nullptr);
  auto* riders = Obj("ShowNhanVatObject").GetComponent<ChonNhanVat>();
  ASSERT_NE(riders, nullptr);
  EXPECT_EQ(riders->TongSoChar, u.TongSoChar);
  for (int i = 0; i < riders->TongSoChar; ++i) {
    auto* v = riders->ListChar[static_cast<size_t>(i)]->GetComponent<engine::Visual>();
    EXPECT_EQ(v->kind, "rider");
    EXPECT_EQ(v->variant, i);
  }
  EXPECT_NE(g.scene().FindComponent<engine::Camera>(), nullptr);
}

// Every control of every screen lies on screen and clear of the others, on
// narrow and wide screens alike, and control names are unique.
TEST_F(menuScreens, ControlsFitAndDoNotOverlapOnEveryAspect) {
  std::set<std::string> names;
  for (auto& o : g.scene().objects()) {
    if (IsControl(*o)) {
      // Hidden controls are checked too, since taps look a control up by name and a second one of
      // that name could not be told apart.
      EXPECT_TRUE(names.insert(o->name).second) << "two controls named " << o->name;
    }
  }
  // nullptr stands for the main menu, which needs no tap to open.
  const char* openers[] = {nullptr, "btn_race", "btn_championship", "btn_garage", "btn_rider",
                           "btn_tuning", "btn_reset"};
  const float widths[] = {1440, 1920, 2400};  // 4:3, 16:9, 20:9 at 1080 high
  g.store.SetInt(Keys::HePlayer, 2);
  g.store.SetInt(Keys::XeDangChon2, 1);  // six gears: every gear toggle shows
  g.Ticks(1);
  for (const char* open : openers) {
    if (open) Tap(open);
    for (float w : widths) {
      std::vector<std::pair<std::string, engine::Rect>> controls;
      for (auto& o : g.scene().objects()) {
        // Hidden objects and those without a screen rectangle, such as the 3D models, take no part
        // in the layout.
        if (!o->activeInHierarchy() || !o->GetComponent<engine::RectTransform>()) continue;
        engine::Rect r = engine::LayoutRect(*o, w, 1080);
        // The half unit of slack on the right and bottom edges absorbs float rounding.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w + 0.5f && r.y + r.h <= 1080.5f)
            << o->name << " off screen at width " << w << " on " << (open ? open : "main");
        if (IsControl(*o)) controls.emplace_back(o->name, r);
      }
      for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
          const engine::Rect& a = controls[i].second;
          const engine::Rect& b = controls[j].second;
          // The comparisons are strict, so controls that merely touch pass: one spanning 0 to 100
          // and one starting at 100 do not overlap.
          bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
          EXPECT_FALSE(overlap) << controls[i].first << " overlaps " << controls[j].first
                                << " at width " << w;
        }
    }
    // The reset question is closed by its own answer; the other screens are left through
    // MainMenuON, whatever their back button is called.
    if (open && std::string(open) == "btn_reset") {
      Tap("reset_no");
    } else if (open) {
      ui().MainMenuON();
    }
    g.Ticks(1);
  }
}

// The control list the driver's users read (docs/controls.md) names real,
// tappable controls.
TEST_F(menuScreens, EveryDocumentedControlExists) {
  g.game.SetCanQuit(true);  // the desktop's menu, which has the quit question too,
  g.game.SetQualityChoice(true);  // and the browser's settings, which have QUALITY
  g.Load("MenuGame", BuildMenuScene);
  g.Ticks(1);
  std::ifstream in(std::string(DRAGBIKE_SOURCE_DIR) + "/docs/controls.md");
  ASSERT_TRUE(in) << "docs/controls.md missing";
  int count = 0;
  std::string line;
  while (std::getline(in, line)) {
    // Table rows of controls start with "| `name` |".
    if (line.rfind("| `", 0) != 0) continue;
    size_t end = line.find('`', 3);
    if (end == std::string::npos) continue;
    std::string name = line.substr(3, end - 3);
    ++count;
    engine::GameObject* o = g.scene().Find(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_TRUE(IsControl(*o)) << name << " is not a control";
  }
  EXPECT_GT(count, 30);
}

}  // namespace

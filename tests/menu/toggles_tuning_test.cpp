// Locking toggle groups, the pickers' numbers, gear tuning, the performance
// panel's bars and the menu sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/audio.h"
#include "engine/visual.h"
#include "menu/ChonGear_ToolUI.h"
#include "menu/ChonHe.h"
#include "menu/ChonHeAI_UI.h"
#include "menu/ChonHe_AI.h"
#include "menu/ChonHe_UI.h"
#include "menu/ChonXe.h"
#include "menu/ChonXeAI.h"
#include "menu/DistanceSettingUI.h"
#include "menu/DragToolbar.h"
#include "menu/LevelSetting_UI.h"
#include "menu/OptionsBoxControllers.h"
#include "menu/SoundOnClick.h"
#include "menu_fixture.h"

namespace {

using menu_test::MenuFixture;

// The stored class 2 makes XeDangChon2 the key that picks the bike, so the two values must change
// together or the gear count shifts. The tuning and sound suites below inherit this setup, and
// their taps on gears V and VI depend on it.
class menuToggles : public MenuFixture {
 protected:
  void Prepare(engine::SettingsStore& s) override {
    s.SetInt(Keys::PlayerLevel, 30);
    s.SetInt(Keys::HePlayer, 2);
    s.SetInt(Keys::XeDangChon2, 1);  // six gears: all gear toggles show
  }
  // `on` is a zero-based index into `members`. On and interactable must be exact opposites for
  // each member, so a toggle that is on but can still be tapped fails here, as does a second one
  // left on.
  void ExpectOnlyOn(const std::vector<std::string>& members, size_t on) {
    for (size_t i = 0; i < members.size(); ++i) {
      engine::Toggle& t = ToggleOf(members[i]);
      EXPECT_EQ(t.isOn(), i == on) << members[i];
      EXPECT_EQ(t.interactable, i != on) << members[i] << ": the one on is locked";
    }
  }
};

// Each group is driven through real taps, then checked twice: on the toggles themselves and on
// what the choice was written to, either a store key or, for the gears, the label.
TEST_F(menuToggles, EveryGroupKeepsExactlyOneOnAndLocked) {
  struct Group {
    const char* open;
    std::vector<std::string> members;
    const char* key;  // null: the tuning gears, seen on the gear label
  } groups[] = {
      {"btn_race", {"dist_near", "dist_far"}, Keys::DuongChay},
      {"btn_race", {"level_easy", "level_medium", "level_hard"}, Keys::RaceLevel},
      {"btn_race", {"ai_class_open", "ai_class_ogirinal", "ai_class_twostroke"}, Keys::HeAI},
      {"btn_tuning",
       {"tuning_gear1", "tuning_gear2", "tuning_gear3", "tuning_gear4", "tuning_gear5",
        "tuning_gear6"},
       nullptr},
      // Last: it changes the bike, and with it the gear count.
      {"btn_garage", {"garage_class_open", "garage_class_ogirinal", "garage_class_twostroke"},
       Keys::HePlayer},
  };
  for (const Group& grp : groups) {
    SCOPED_TRACE(grp.members.front());
    // Going back to the main menu first makes the group's opening button reachable, whichever
    // screen the previous group left up.
    ui().MainMenuON();
    g.Ticks(1);
    Tap(grp.open);
    // Backwards, so every tap moves the lock to another member.
    for (size_t i = grp.members.size(); i-- > 0;) {
      Tap(grp.members[i]);
      ExpectOnlyOn(grp.members, i);
      if (grp.key) {
        // The store holds the member's zero-based place in the list, so level_hard is 2. The order
        // of the names in the table is therefore part of the check.
        EXPECT_EQ(I(grp.key), static_cast<int>(i));
      } else {
        // The gear label counts from one: index 5, tuning_gear6, must read "6".
        EXPECT_EQ(TextOf("tuning_gear_label"), std::to_string(i + 1));
      }
      Tap(grp.members[i]);  // a second tap on the locked one changes nothing
      ExpectOnlyOn(grp.members, i);
    }
  }
}

TEST_F(menuToggles, EnableWithAnUnknownValueLeavesAllOffAndStoresNothing) {
  Tap("btn_race");
  // These values go in after the screen has opened, so they are what must survive. A call that
  // wrote its bad argument or a default back would change them.
  g.store.SetInt(Keys::RaceLevel, 2);
  g.store.SetInt(Keys::DuongChay, 1);
  g.store.SetInt(Keys::HeAI, 1);
  // Three members give the valid values 0 to 2, so 5 and 3 both fall outside, 3 being the first
  // that does.
  g.scene().FindComponent<LevelSetting_UI>()->enableToggle(5);
  g.scene().FindComponent<ChonHeAI_UI>()->enableToggle(3);
  g.store.SetInt(Keys::DuongChay, 402);  // what a metre-storing stepper would leave
  g.scene().FindComponent<DistanceSettingUI>()->RefreshDistanceSetting();
  for (const char* t : {"level_easy", "level_medium", "level_hard", "ai_class_open",
                        "ai_class_ogirinal", "ai_class_twostroke", "dist_near", "dist_far"}) {
    EXPECT_FALSE(ToggleOf(t).isOn()) << t;
    // With none on, none may stay locked either, or the player could not pick that member again.
    EXPECT_TRUE(ToggleOf(t).interactable) << t;
  }
  EXPECT_EQ(I(Keys::RaceLevel), 2);
  EXPECT_EQ(I(Keys::HeAI), 1);
  EXPECT_EQ(I(Keys::DuongChay), 402);
}

// The values are stored before the tap, so opening the screen has to read them. Index 1 is
// dist_far and index 2 is level_hard, and the store is read again to show that opening wrote
// nothing different.
TEST_F(menuToggles, RaceSettingsShowTheStoredDistanceAndDifficulty) {
  g.store.SetInt(Keys::DuongChay, 1);
  g.store.SetInt(Keys::RaceLevel, 2);
  Tap("btn_race");
  ExpectOnlyOn({"dist_near", "dist_far"}, 1);
  ExpectOnlyOn({"level_easy", "level_medium", "level_hard"}, 2);
  EXPECT_EQ(I(Keys::DuongChay), 1);
  EXPECT_EQ(I(Keys::RaceLevel), 2);
  // The designed refresh resets the difficulty to medium.
  g.scene().FindComponent<LevelSetting_UI>()->RefreshLevelSetting();
  // This is a visible change from hard to medium, and it is stored too. Opening the screen must
  // therefore not end in this refresh, or the player's stored difficulty would be lost.
  ExpectOnlyOn({"level_easy", "level_medium", "level_hard"}, 1);
  EXPECT_EQ(I(Keys::RaceLevel), 1);
}

TEST_F(menuToggles, OpponentRiderModelShowsTheDrawnRider) {
  Tap("btn_race");
  g.Ticks(1);
  int shown = 0;
  for (auto* child : Obj("ShowAIRider").children()) {
    auto* v = child->GetComponent<engine::Visual>();
    // activeInHierarchy also rules out a rider whose own flag is on under a hidden parent.
    // Children without a Visual, or of another kind, are skipped.
    if (!v || v->kind != "rider" || !child->activeInHierarchy()) continue;
    ++shown;
    EXPECT_EQ(v->variant, I(Keys::CharDangChonAI));
  }
  // The count also guards the loop: with no rider visible, the variant check above would never run
  // and the test would pass on nothing.
  EXPECT_EQ(shown, 1);
}

// Adds nothing to the fixture; it gives the tuning tests their own suite name on the same six-gear
// bike.
class menuTuning : public menuToggles {};

TEST_F(menuTuning, SliderStoresTheSelectedGearAndResetTouchesOnlyIt) {
  // Each gear gets its own value, 0.1 to 0.6, so a read or write that lands on the wrong gear
  // shows up as a wrong number.
  for (int gear = 1; gear <= 6; ++gear) g.store.SetFloat(Keys::DragToolOf(gear), gear / 10.0f);
  Tap("btn_tuning");
  EXPECT_TRUE(ToggleOf("tuning_gear1").isOn()) << "the screen opens on gear I";
  Tap("tuning_gear3");
  auto& slider = *Obj("tuning_slider").GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(slider.value(), 0.3f);
  Slide("tuning_slider", 0.8f);
  EXPECT_FLOAT_EQ(F(Keys::DragTool3), 0.8f);
  Tap("tuning_reset");
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  // Only gear 3 may have moved, from 0.8 to the reset value 0.5; the others still hold gear / 10.
  for (int gear = 1; gear <= 6; ++gear)
    EXPECT_FLOAT_EQ(F(Keys::DragToolOf(gear)), gear == 3 ? 0.5f : gear / 10.0f) << gear;
  Tap("tuning_gear5");
  EXPECT_FLOAT_EQ(slider.value(), 0.5f);
  // Zero is a valid end of the range and has to be stored like any other value.
  Slide("tuning_slider", 0.0f);
  EXPECT_FLOAT_EQ(F(Keys::DragTool5), 0.0f);
  // A gear outside I..VI reads and writes nothing: the slider keeps its value.
  Slide("tuning_slider", 0.7f);
  // The slider stands at 0.7, away from the reset value 0.5, so a reset that went through for gear
  // 0 or 7 would be seen.
  auto& bar = *g.scene().FindComponent<DragToolbar>();
  for (int gear : {0, 7}) {
    bar.SetGear(gear);
    bar.ResetValue();
    EXPECT_FLOAT_EQ(slider.value(), 0.7f) << gear;
  }
  // The end state for gears 1 to 6 is 0.1, 0.2, 0.5, 0.4, 0.7, 0.6: the two gears that were
  // touched, and the rest as seeded.
  for (int gear = 1; gear <= 6; ++gear)
    EXPECT_FLOAT_EQ(F(Keys::DragToolOf(gear)), gear == 5 ? 0.7f : gear == 3 ? 0.5f : gear / 10.0f)
        << gear;
}

// A fresh store's tuning sits at the TOP SPEED end (0): the slider marks its
// neutral middle, and RESET ALL puts every gear back there at once.
TEST_F(menuTuning, NeutralIsMarkedAndResetAllPutsEveryGearThere) {
  for (int gear = 1; gear <= 6; ++gear) g.store.SetFloat(Keys::DragToolOf(gear), gear / 10.0f);
  Tap("btn_tuning");
  Tap("tuning_gear2");
  // Both rectangles are laid out for the same 1920 by 1080 screen, so their centres can be
  // compared directly, to within half a pixel.
  const engine::Rect track = engine::LayoutRect(Obj("tuning_slider"), 1920, 1080);
  const engine::Rect mark = engine::LayoutRect(Obj("tuning_neutral"), 1920, 1080);
  EXPECT_TRUE(Shown("tuning_neutral"));
  EXPECT_NEAR(mark.x + mark.w / 2, track.x + track.w / 2, 0.5f) << "at 0.5 of the track";
  EXPECT_EQ(TextOf("tuning_slider_neutral"), "NEUTRAL");
  Tap("tuning_reset_all");
  for (int gear = 1; gear <= 6; ++gear) EXPECT_FLOAT_EQ(F(Keys::DragToolOf(gear)), 0.5f) << gear;
  // Gear 2 was selected with 0.2, so the open slider has to follow the reset along with the stored
  // values.
  EXPECT_FLOAT_EQ(Obj("tuning_slider").GetComponent<engine::Slider>()->value(), 0.5f);
}

// The expected bars are 0.3 + 0.4t for acceleration and 0.7 - 0.4t for speed, so they always add
// up to 1. For t = 0.25 that gives 0.4 and 0.6.
TEST_F(menuTuning, PreviewBarsSwingOppositeWays) {
  struct Case {
    float t, accel, speed;
  } cases[] = {{0, 0.3f, 0.7f}, {0.25f, 0.4f, 0.6f}, {0.5f, 0.5f, 0.5f}, {1, 0.7f, 0.3f}};
  Tap("btn_tuning");
  for (const Case& c : cases) {
    // The store is changed behind the open screen, without moving the slider, so the bars have to
    // pick the value up from the store within one tick. Gear 1 is the one to write because the
    // screen opens on it.
    g.store.SetFloat(Keys::DragTool1, c.t);
    g.Ticks(1);
    EXPECT_NEAR(Obj("tuning_accel_bar").GetComponent<engine::Slider>()->value(), c.accel, 1e-5)
        << c.t;
    EXPECT_NEAR(Obj("tuning_speed_bar").GetComponent<engine::Slider>()->value(), c.speed, 1e-5)
        << c.t;
  }
}

TEST_F(menuTuning, GearTogglesFollowTheBikesGearCount) {
  Tap("btn_tuning");
  auto& gears = *g.scene().FindComponent<ChonGear_ToolUI>();
  // SoCapSo is one more than the number of gears: 7 shows all six toggles, 6 hides VI, 5 hides V
  // and VI. A count outside these, here 9, falls back to four toggles.
  struct Case {
    int slots;
    bool v, vi;
  } cases[] = {{7, true, true}, {6, true, false}, {5, false, false}, {9, false, false}};
  for (const Case& c : cases) {
    g.store.SetInt(Keys::SoCapSo, c.slots);
    gears.SetAmountToggle();
    EXPECT_EQ(Shown("tuning_gear5"), c.v) << c.slots;
    EXPECT_EQ(Shown("tuning_gear6"), c.vi) << c.slots;
    EXPECT_TRUE(Shown("tuning_gear4"));
  }
  // Leaving and coming back with a four-gear bike hides V and VI again.
  Tap("tuning_back");
  g.store.SetInt(Keys::HePlayer, 0);
  g.store.SetInt(Keys::XeDangChon0, 0);
  g.Ticks(1);
  Tap("btn_tuning");
  EXPECT_FALSE(Shown("tuning_gear5"));
  EXPECT_TRUE(ToggleOf("tuning_gear1").isOn());
}

// The pickers with the numbers flag write their own rider's record only.
TEST(menuPickers, PlayerAndOpponentLoadersWriteOnlyTheirRecord) {
  // `he` is the class and `bike` the index within it; `slots` and `top1` are what the loader must
  // copy into the record. Opponent bike 8 of class 2, for example, gives 7 slots and 76 at index
  // 1.
  struct Case {
    bool opponent;
    int he, bike, slots;
    float top1;
  } cases[] = {{false, 0, 19, 5, 79}, {true, 2, 8, 7, 76}, {false, 1, 4, 5, 88}};
  for (const Case& c : cases) {
    // A new game for each case starts from its own store; records left by an earlier case would
    // break the checks that the other record is absent.
    testing_support::HeadlessGame g;
    g.store.SetInt(c.opponent ? Keys::HeAI : Keys::HePlayer, c.he);
    g.store.SetInt(c.opponent ? Keys::XeDangChonAIOf(c.he) : Keys::XeDangChonOf(c.he), c.bike);
    g.Load("MenuGame", [&](engine::Scene& s) {
      auto& o = s.CreateObject("loader");
      if (c.opponent) o.AddComponent<ChonHe_AI>().UpdateDragInformation = true;
      else o.AddComponent<ChonHe>().UpdateDragInformation = true;
    });
    g.Ticks(1);
    const Keys::BikeRecordKeys& mine = c.opponent ? Keys::AIRecord() : Keys::PlayerRecord();
    const Keys::BikeRecordKeys& other = c.opponent ? Keys::PlayerRecord() : Keys::AIRecord();
    EXPECT_EQ(g.store.GetInt(mine.SoCapSo), c.slots);
    EXPECT_FLOAT_EQ(g.store.GetFloat(mine.TocDoCaoNhatSo[1]), c.top1);
    // The entries are searched by key because GetInt gives 0 for a missing key too, which would
    // hide a record written with zero.
    for (const engine::StoredValue& v : g.store.Entries())
      EXPECT_NE(v.key, other.SoCapSo) << "the other record was written";
    EXPECT_EQ(g.store.Find(other.TocDoCaoNhatSo[1]), nullptr);
  }
}

// The class-neutral pickers, on lists of three models.
TEST(menuPickers, ClassFieldPickerAndTheOpponentListFollowTheStore) {
  struct Case {
    int heXe;
    bool forAI;
    int stored;
    int shown;          // -1: nothing shown
    const char* label;  // after a frame; "old" is what the scene set
    int slots;          // loaded record's gear slots, 0: nothing loaded
  } cases[] = {{1, false, 2, 2, "m2", 6}, {2, true, 1, 1, "m1", 7}, {5, false, 1, -1, "old", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heXe);
    testing_support::HeadlessGame g;
    // Only classes 0 to 3 have a key for the chosen bike. The case with class 5 stores nothing and
    // shows how the picker treats a class it does not know.
    if (c.heXe >= 0 && c.heXe <= 3)
      g.store.SetInt(c.forAI ? Keys::XeDangChonAIOf(c.heXe) : Keys::XeDangChonOf(c.heXe), c.stored);
    ChonXe* picker = nullptr;
    g.Load("MenuGame", [&](engine::Scene& s) {
      auto& o = s.CreateObject("picker");
      picker = &o.AddComponent<ChonXe>();
      picker->HeXe = c.heXe;
      picker->ForAI = c.forAI;
      picker->Loop = picker->UpdateDragInf = picker->RefeshDragName = true;
      picker->TenXeText = &s.CreateObject("label").AddComponent<engine::Text>();
      picker->TenXeText->text = "old";
      picker->TongSoXe = 3;
      picker->ListXe.assign(3, nullptr);
      for (int i = 0; i < 3; ++i)
        picker->ListXe[static_cast<size_t>(i)] = &s.CreateObject("m" + std::to_string(i), &o);
    });
    g.Ticks(1);
    // With `shown` at -1 no index matches, so all three models must be off.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(picker->ListXe[static_cast<size_t>(i)]->activeSelf(), i == c.shown) << i;
    EXPECT_EQ(picker->TenXeText->text, c.label);
    const Keys::BikeRecordKeys& rec = c.forAI ? Keys::AIRecord() : Keys::PlayerRecord();
    EXPECT_EQ(g.store.GetInt(rec.SoCapSo), c.slots);
  }
  // ChonXeAI shows the opponent's bike of the opponent's class.
  testing_support::HeadlessGame g;
  // HeAI picks the class and XeDangChonAI2 the bike within that class, so the model at index 1 is
  // the one expected.
  g.store.SetInt(Keys::HeAI, 2);
  g.store.SetInt(Keys::XeDangChonAI2, 1);
  ChonXeAI* ai = nullptr;
  g.Load("MenuGame", [&](engine::Scene& s) {
    auto& o = s.CreateObject("ai");
    ai = &o.AddComponent<ChonXeAI>();
    ai->TongSoXe = 3;
    ai->ListXe.assign(3, nullptr);
    for (int i = 0; i < 3; ++i) ai->ListXe[static_cast<size_t>(i)] = &s.CreateObject("a", &o);
  });
  g.Ticks(1);
  EXPECT_FALSE(ai->ListXe[0]->activeSelf());
  EXPECT_TRUE(ai->ListXe[1]->activeSelf());
  EXPECT_FALSE(ai->ListXe[2]->activeSelf());
}

// The panel on a bike put straight into the store (class 9: no catalogue load).
class menuPanel : public ::testing::Test {
 protected:
  // The upload takes six pairs, so shorter lists are padded with zeros. The panel must average
  // over the bike's real gears only, or the padding would pull the bars down.
  void Build(int slots, std::vector<float> gains, std::vector<float> tops) {
    gains.resize(6);
    tops.resize(6);
    g.store.SetInt(Keys::HePlayer, 9);
    // Each pair is top speed first, then gain. All are floats, so swapping them would still
    // compile.
    Pelnox::UploadDragBikeInformation(g.store, 1, slots, 2, 50, 0.5f, tops[0], gains[0], tops[1],
                                      gains[1], tops[2], gains[2], tops[3], gains[3], tops[4],
                                      gains[4], tops[5], gains[5]);
    g.Load("MenuGame", [this](engine::Scene& s) {
      auto& o = s.CreateObject("panel");
      panel = &o.AddComponent<OptionsBoxControllers>();
      panel->PhantramCongtruGiatoc = 20;
      panel->PhantramCongtruMaxspeed = 10;
      auto child = [&](const char* name) { return &s.CreateObject(name, &o); };
      // GearText is the object holding the text. The tests read the separate field gearText, which
      // is not set here, so the panel has to fill it in itself.
      panel->GearText = child("gears");
      panel->GearText->AddComponent<engine::Text>();
      panel->AcceleratorSlider = child("accel");
      accel = &panel->AcceleratorSlider->AddComponent<engine::Slider>();
      panel->MaxspeedSlider = child("speed");
      speed = &panel->MaxspeedSlider->AddComponent<engine::Slider>();
    });
    g.Ticks(1);
  }
  // Sets gears 1 to `gears` to the same tuning and runs one tick so the bars catch up; higher
  // gears keep what they had.
  void Tune(float t, int gears) {
    for (int gear = 1; gear <= gears; ++gear) g.store.SetFloat(Keys::DragToolOf(gear), t);
    g.Ticks(1);
  }
  testing_support::HeadlessGame g;
  // These three point into the scene owned by `g` and stay null until Build has run.
  OptionsBoxControllers* panel = nullptr;
  engine::Slider* accel = nullptr;
  engine::Slider* speed = nullptr;
};

TEST_F(menuPanel, BarsForTheWorkedNumbers) {
  // Five slots mean four gears. The mean gain is 5.2 / 4 = 1.3 on a bar that is full at 5, and the
  // mean top speed is 600 / 4 = 150 on a bar that is full at 200. Tuning 0.5 leaves both
  // unchanged.
  Build(5, {1.0f, 1.2f, 1.4f, 1.6f}, {140, 150, 150, 160});
  Tune(0.5f, 4);
  EXPECT_NEAR(accel->value(), 1.3f / 5, 1e-5);
  EXPECT_NEAR(speed->value(), 0.75f, 1e-5);
  // At tuning 0 the percentages apply in full and in opposite directions: gain 1.3 * 0.8 = 1.04,
  // top speed 150 * 1.1 = 165.
  Tune(0.0f, 4);
  EXPECT_NEAR(accel->value(), 1.04f / 5, 1e-5);
  EXPECT_NEAR(speed->value(), 165.0f / 200, 1e-5);
  // The tuning shown is the mean over the bike's gears: here 0.25.
  g.store.SetFloat(Keys::DragTool1, 1.0f);
  g.Ticks(1);
  // A mean tuning of 0.25 lies half way from neutral to the low end, so half of the 20 percent
  // comes off: 1.3 * 0.9 = 1.17.
  EXPECT_NEAR(accel->value(), 1.3f * (1 - 0.5f * 0.2f) / 5, 1e-5);
  EXPECT_EQ(panel->gearText->text, "4");
}

TEST_F(menuPanel, TopSpeedFollowsTheStoreButAccelerationWaitsForRefresh) {
  Build(6, {1, 1, 1, 1, 1}, {100, 100, 100, 100, 100});
  Tune(0.5f, 5);
  EXPECT_EQ(panel->gearText->text, "5");
  // With five gears the new means are (4 * 100 + 200) / 5 = 120 for top speed and (4 * 1 + 6) / 5
  // = 2 for gain. The first must show after a tick, the second only after Refresh.
  g.store.SetFloat(Keys::TocDoCaoNhatSo2, 200);
  g.store.SetFloat(Keys::GiaTocSo2, 6);
  g.Ticks(1);
  EXPECT_NEAR(speed->value(), 120.0f / 200, 1e-5);
  EXPECT_NEAR(accel->value(), 1.0f / 5, 1e-5);
  panel->Refresh();
  g.Ticks(1);
  EXPECT_NEAR(accel->value(), 2.0f / 5, 1e-5);
}

// Four slots mean three gears, a count the panel has no bars for. The gains and speeds are not
// zero, so an average taken anyway would show 3 / 5 and 100 / 200.
TEST_F(menuPanel, OddGearCountShowsEmptyBars) {
  Build(4, {3, 3, 3}, {100, 100, 100});
  Tune(0.5f, 3);
  EXPECT_EQ(accel->value(), 0.0f);
  EXPECT_EQ(speed->value(), 0.0f);
}

class menuSounds : public menuToggles {};

TEST_F(menuSounds, RepeatedClickRestartsOneSourceAndOthersOverlap) {
  // The play counts run on through the whole test, so each expected number is a total since the
  // scene loaded.
  auto& snd = *g.scene().FindComponent<SoundOnClick>();
  Tap("btn_race");  // its toggles are set from the store: no choose clicks
  EXPECT_EQ(snd.MainmenuAudio->playCount(), 1u);
  EXPECT_EQ(snd.ChoseAudio->playCount(), 0u);
  EXPECT_EQ(snd.ChonHeAudio->playCount(), 0u);
  Tap("btn_back");
  Tap("btn_garage");
  EXPECT_EQ(snd.MainmenuAudio->playCount(), 2u);
  EXPECT_EQ(snd.ChonHeAudio->playCount(), 0u);
  Tap("garage_next");
  Tap("garage_next");
  Tap("garage_use");
  // Both taps on garage_next count on the same source, while garage_use plays on another. Both
  // sources are still playing afterwards, so neither click cuts the other off.
  EXPECT_EQ(snd.ChoseAudio->playCount(), 2u);
  EXPECT_EQ(snd.UseAudio->playCount(), 1u);
  EXPECT_TRUE(snd.ChoseAudio->isPlaying());
  EXPECT_TRUE(snd.UseAudio->isPlaying());
  EXPECT_EQ(snd.ChoseAudio->clip, "click_choose");
  Tap("btn_back");
  // One for leaving the race settings and one for leaving the garage.
  EXPECT_EQ(snd.BackAdudio->playCount(), 2u);
  auto* music = Obj("MenuMusic").GetComponent<engine::AudioSource>();
  // Still one after all the moves between screens: changing screens must not start the music
  // again.
  EXPECT_EQ(music->playCount(), 1u);
  EXPECT_FALSE(music->loop) << "the menu's start sound plays once";
}

}  // namespace

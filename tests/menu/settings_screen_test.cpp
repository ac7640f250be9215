// The player's settings screen on the main menu: the four choices as lit
// pairs, the browser's quality, the distances the menu names following the
// units, the backup controls and their status line, and a progress reset
// keeping the choices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Keys.h"
#include "engine/game.h"
#include "menu/PlayerSettingsUI.h"
#include "menu_fixture.h"

namespace {

using menu_test::MenuFixture;

class menuSettings : public MenuFixture {
 protected:
  engine::PlayerOptions& options() { return g.game.playerOptions(); }
};

TEST_F(menuSettings, OpensOverTheMenuAndBackPutsTheMenuBack) {
  Tap("btn_settings");
  EXPECT_TRUE(Shown("settings"));
  EXPECT_FALSE(Shown("menu_buttons"));
  EXPECT_FALSE(Shown("ShowXeMainMenu")) << "the turning bike would show round the panel";
  EXPECT_TRUE(Shown("MainMenuUI")) << "still the main menu's screen";
  Tap("settings_back");
  EXPECT_FALSE(Shown("settings"));
  EXPECT_TRUE(Shown("menu_buttons"));
  EXPECT_TRUE(Shown("ShowXeMainMenu"));
  // The way out of the menu is as it was: the next screen still opens.
  Tap("btn_garage");
  EXPECT_TRUE(Shown("GarageUI"));
}

TEST_F(menuSettings, EachChoiceIsAPairWithOneLit) {
  struct Case {
    const char* first;
    const char* second;
    bool engine::PlayerOptions::*field;
    bool secondMeans;  // the field's value when the second is lit
  } cases[] = {{"settings_kmh", "settings_mph", &engine::PlayerOptions::mph, true},
               {"settings_metres", "settings_feet", &engine::PlayerOptions::feet, true},
               {"settings_right", "settings_left", &engine::PlayerOptions::mirrored, true},
               {"settings_ghost_on", "settings_ghost_off", &engine::PlayerOptions::ghost, false}};
  Tap("btn_settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    EXPECT_TRUE(ToggleOf(c.first).isOn()) << "the default is lit";
    EXPECT_FALSE(ToggleOf(c.second).isOn());
    EXPECT_EQ(options().*c.field, !c.secondMeans);
    Tap(c.second);
    EXPECT_EQ(options().*c.field, c.secondMeans);
    EXPECT_TRUE(ToggleOf(c.second).isOn());
    EXPECT_FALSE(ToggleOf(c.first).isOn());
    Tap(c.second);  // tapping the lit one leaves it lit
    EXPECT_TRUE(ToggleOf(c.second).isOn());
    EXPECT_EQ(options().*c.field, c.secondMeans);
  }
  const engine::PlayerOptions all{true, true, true, false};
  EXPECT_EQ(options(), all) << "each tap changed its own choice only";
  Tap("settings_back");
  Tap("btn_settings");
  for (const Case& c : cases) EXPECT_TRUE(ToggleOf(c.second).isOn()) << "reopened: " << c.second;
  Tap("settings_kmh");
  EXPECT_FALSE(options().mph);
  EXPECT_TRUE(ToggleOf("settings_kmh").isOn());
  EXPECT_FALSE(ToggleOf("settings_mph").isOn());
}

// QUALITY only where the front end can lower its canvas's resolution (the
// browser): three toggles, one lit, a tap changing the quality alone.
TEST_F(menuSettings, QualityIsOfferedWhereTheCanvasCanFollowIt) {
  Tap("btn_settings");
  EXPECT_EQ(g.scene().Find("settings_quality_fast"), nullptr) << "the desktop's window has no choice";
  g.game.SetQualityChoice(true);
  g.Load("MenuGame", BuildMenuScene);
  g.Ticks(1);
  Tap("btn_settings");
  const char* names[] = {"settings_quality_auto", "settings_quality_sharp", "settings_quality_fast"};
  auto lit = [&] {
    std::string on;
    for (const char* n : names)
      if (ToggleOf(n).isOn()) on += n;
    return on;
  };
  EXPECT_EQ(lit(), "settings_quality_auto") << "the frame rate decides at first";
  struct Case {
    const char* tap;
    engine::RenderQuality quality;
  } cases[] = {{"settings_quality_fast", engine::RenderQuality::kFast},
               {"settings_quality_fast", engine::RenderQuality::kFast},  // the lit one stays lit
               {"settings_quality_sharp", engine::RenderQuality::kSharp},
               {"settings_quality_auto", engine::RenderQuality::kAuto},
               {"settings_quality_fast", engine::RenderQuality::kFast}};
  for (const Case& c : cases) {
    Tap(c.tap);
    EXPECT_EQ(options().quality, c.quality) << c.tap;
    EXPECT_EQ(lit(), c.tap);
  }
  EXPECT_EQ(options(), (engine::PlayerOptions{.quality = engine::RenderQuality::kFast}))
      << "the other choices as they were";
  Tap("settings_back");
  Tap("btn_settings");
  EXPECT_EQ(lit(), "settings_quality_fast") << "reopened";
}

TEST_F(menuSettings, DistancesTheMenuNamesFollowTheUnits) {
  const char* labels[] = {"dist_near", "dist_far", "Sprite201m", "Sprite402m"};
  const std::vector<std::string> metres = {"201 m", "402 m", "201 m", "402 m"};
  const std::vector<std::string> feet = {"659 ft", "1319 ft", "659 ft", "1319 ft"};
  auto shown = [&] {
    std::vector<std::string> out;
    for (const char* l : labels) out.push_back(TextOf(l));
    return out;
  };
  EXPECT_EQ(shown(), metres);
  Tap("btn_settings");
  Tap("settings_feet");
  EXPECT_EQ(shown(), feet) << "relabelled at once";
  Tap("settings_metres");
  EXPECT_EQ(shown(), metres);
  // A menu built after the change starts in feet.
  options().feet = true;
  g.game.LoadScene("MenuGame");
  g.Ticks(1);
  EXPECT_EQ(shown(), feet);
}

TEST_F(menuSettings, BackupWithoutAFrontEndSaysItIsNotAvailable) {
  Tap("btn_settings");
  EXPECT_EQ(TextOf("settings_status"), "Backups are not available here.");
  Tap("settings_import");
  EXPECT_EQ(TextOf("settings_status"), "Backups are not available here.");
  const int loads = g.game.sceneLoads();
  Tap("settings_back");
  EXPECT_EQ(g.game.sceneLoads(), loads) << "nothing was imported: the menu stays";
}

// The front end's answer goes on the status line. A good import reloads the
// menu (the window's action does, every screen then starts from the restored
// store): the reloaded menu opens its settings on that answer. A refused one
// reloads nothing, and its answer stays with that visit.
TEST_F(menuSettings, BackupAsksTheFrontEndAndShowsItsAnswer) {
  std::vector<bool> asked;
  bool refuse = false;
  g.game.SetSaveBackup([&](bool importing) {
    asked.push_back(importing);
    if (!importing) return std::string("Saved to backup.cfg");
    if (refuse) return std::string("Backup refused, nothing changed");
    g.store.SetInt(Keys::PlayerLevel, 4);
    g.game.LoadScene("MenuGame");
    return std::string("Restored\nfrom backup.cfg");
  });
  Tap("btn_settings");
  EXPECT_EQ(TextOf("settings_status"), "") << "nothing to say before a tap";
  Tap("settings_export");
  EXPECT_EQ(TextOf("settings_status"), "Saved to backup.cfg");
  const int loads = g.game.sceneLoads();
  Tap("settings_import");
  EXPECT_EQ(g.game.sceneLoads(), loads + 1) << "the import reloaded the menu";
  EXPECT_TRUE(Shown("settings")) << "reopened on the answer";
  EXPECT_FALSE(Shown("menu_buttons"));
  EXPECT_EQ(TextOf("settings_status"), "Restored from backup.cfg") << "one line on screen";
  EXPECT_EQ(asked, (std::vector<bool>{false, true}));
  Tap("settings_back");
  EXPECT_TRUE(Shown("menu_buttons"));
  EXPECT_EQ(TextOf("menu_level"), "5") << "the menu shows the restored store";

  refuse = true;
  Tap("btn_settings");
  Tap("settings_import");
  EXPECT_EQ(TextOf("settings_status"), "Backup refused, nothing changed");
  EXPECT_EQ(g.game.sceneLoads(), loads + 1);
  Tap("settings_back");
  Tap("btn_reset");
  Tap("reset_yes");
  g.Ticks(1);
  EXPECT_EQ(g.game.sceneLoads(), loads + 2);
  EXPECT_FALSE(Shown("settings")) << "a later reload does not bring the old answer back";
  EXPECT_TRUE(Shown("menu_buttons"));
}

// A long answer goes on two lines, cut where a word starts; a short one, or
// a new answer after a long one, leaves the second line empty.
TEST_F(menuSettings, ALongAnswerTakesTwoLines) {
  struct Case {
    std::string answer, first, more;
  };
  constexpr std::size_t kLine = PlayerSettingsUI::kStatusLine;
  const std::string words(kLine - 5, 'a'), word(kLine + 14, 'x');
  const Case cases[] = {
      {"Saved 42 values to dragbike-save.txt", "Saved 42 values to dragbike-save.txt", ""},
      {words + " bbbbbbbbbb cc", words, "bbbbbbbbbb cc"},
      {"No room: " + word, "No room:", word},
      {word, word.substr(0, kLine), word.substr(kLine)},
      {"Restored\n42 values", "Restored 42 values", ""},
  };
  std::string answer;
  g.game.SetSaveBackup([&](bool) { return answer; });
  Tap("btn_settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    answer = c.answer;
    Tap("settings_export");
    EXPECT_EQ(TextOf("settings_status"), c.first);
    EXPECT_EQ(TextOf("settings_status_more"), c.more);
  }
}

TEST_F(menuSettings, AProgressResetKeepsTheSettings) {
  Tap("btn_settings");
  Tap("settings_mph");
  Tap("settings_left");
  Tap("settings_ghost_off");
  Tap("settings_back");
  g.store.SetInt(Keys::PlayerLevel, 6);
  Tap("btn_reset");
  Tap("reset_yes");
  g.Ticks(1);
  EXPECT_EQ(I(Keys::PlayerLevel), 0) << "the progress went";
  const engine::PlayerOptions kept{true, false, true, false};
  EXPECT_EQ(options(), kept);
  Tap("btn_settings");
  EXPECT_TRUE(ToggleOf("settings_mph").isOn());
  EXPECT_TRUE(ToggleOf("settings_metres").isOn());
  EXPECT_TRUE(ToggleOf("settings_left").isOn());
  EXPECT_TRUE(ToggleOf("settings_ghost_off").isOn());
}

}  // namespace

// Every menu screen and the start-up screen at phone sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "common/menu_screens.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/scene.h"
#include "layout/phone_checks.h"
#include "scenes/scenes.h"

namespace {

using engine::GameObject;

class layoutMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    Equip();
    RegisterGameScenes(h.game);
  }
  // The player on an Original bike, the first, on level 0: a screen's taps
  // start from this (a garage's browse is stored).
  void Equip() {
    h.store.DeleteAll();
    Pelnox::SetDragBikeOfClass(h.store, 1, 1, 0);
    Pelnox::SetDragBikeOfClass(h.store, 1, 0, 1);
    h.store.SetInt(Keys::HePlayer, 1);
  }
  void Tap(const char* name) {
    GameObject* o = h.scene().Find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name << " is not on screen";
    h.game.PressControl(*o);
    h.game.ReleaseControl(*o);
    h.Ticks(2);
  }
  testing_support::HeadlessGame h;
};

TEST_F(layoutMenu, StartUpScreenFitsAPhone) {
  h.game.LoadScene(kStartupScene);
  for (double t : {0.1, 2.0, 4.0}) {
    h.Seconds(t);
    if (h.scene().name() != kStartupScene) break;
    phone::CheckScreen(h.game, "start-up after " + std::to_string(t) + " s");
  }
}

// The camera glides to a screen's framing within about a second; then the
// bike on show turns: a screen is looked at through half a turn of the
// garage's bike (most of a turn of the main menu's).
constexpr double kSettle = 1.5;
constexpr double kTurnSteps[] = {0, 2.5, 2.5, 2.5, 2.5};

TEST_F(layoutMenu, EveryMenuScreenFitsAPhone) {
  for (const testing_support::MenuScreen& sc : testing_support::MenuScreens()) {
    h.game.SetCanQuit(sc.desktop);
    h.game.SetQualityChoice(!sc.desktop);  // the browser offers the canvas's quality
    Equip();
    h.game.LoadScene("MenuGame");
    h.Ticks(2);
    for (const char* t : sc.taps) Tap(t);
    h.Seconds(kSettle);
    double at = kSettle;
    for (double step : kTurnSteps) {
      h.Seconds(step);
      at += step;
      phone::CheckScreen(h.game, std::string(sc.name) + ", " + std::to_string(at) + " s on");
    }
  }
}

// The main menu's and the garage's bike is the hero of its screen: through its
// turn never less than about two fifths of the height (the main menu's with its
// rider; the garage's alone, as tall as a bike is), clear of every word and
// control (CheckScreen), beside the main menu's buttons, in the middle of the
// garage.
TEST_F(layoutMenu, TheBikeIsTheHero) {
  struct Screen {
    const char* name;
    std::vector<const char*> taps;
    float least;        // share of the height
    float left, right;  // where its middle may be, shares of the width
  } screens[] = {{"main menu", {}, 0.42f, 0.55f, 0.85f}, {"garage", {"btn_garage"}, 0.37f, 0.4f, 0.6f}};
  for (const Screen& sc : screens) {
    h.game.LoadScene("MenuGame");
    h.Ticks(2);
    for (const char* t : sc.taps) Tap(t);
    h.Seconds(kSettle);
    for (double step : kTurnSteps) {
      h.Seconds(step);
      for (const phone::Size& size : phone::kPhones) {
        const layout::ScreenLayout l = phone::At(h.game, size);
        ASSERT_EQ(l.bikes.size(), 1u) << sc.name;
        const layout::ShownBike& b = l.bikes[0];
        EXPECT_GE(b.rect.h, sc.least * l.height) << sc.name << " at " << phone::SizeName(size);
        const float middle = (b.rect.x + b.rect.w / 2) / l.width;
        EXPECT_TRUE(middle > sc.left && middle < sc.right)
            << sc.name << " at " << phone::SizeName(size) << ": its middle at " << middle;
      }
    }
  }
}

}  // namespace

// The main menu: the player's bike and rider turning beside the buttons, the
// how-to-play cards and the desktop's quit question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/input.h"
#include "engine/visual.h"
#include "menu_fixture.h"

namespace {

using menu_test::MenuFixture;

class menuMain : public MenuFixture {
 protected:
  void Prepare(engine::SettingsStore& s) override {
    s.SetInt(Keys::HePlayer, 2);
    s.SetInt(Keys::XeDangChon2, 4);
    s.SetInt(Keys::CharDangChon, 3);
  }
  // The shown models under the main menu's show, by kind.
  std::vector<engine::GameObject*> ShownModels(const char* kind) {
    std::vector<engine::GameObject*> out;
    for (auto& o : g.scene().objects())
      if (auto* v = o->GetComponent<engine::Visual>();
          v && v->kind == kind && o->activeInHierarchy() && InMenuShow(*o))
        out.push_back(o.get());
    return out;
  }
  bool InMenuShow(const engine::GameObject& o) {
    for (const engine::GameObject* p = &o; p; p = p->parent())
      if (p->name == "ShowXeMainMenu") return true;
    return false;
  }
};

TEST_F(menuMain, ShowsThePlayersBikeAndRiderTurningWithTheBikesName) {
  g.Ticks(1);
  auto bikes = ShownModels("bike");
  auto riders = ShownModels("rider");
  ASSERT_EQ(bikes.size(), 1u);
  ASSERT_EQ(riders.size(), 1u);
  EXPECT_EQ(bikes[0]->name, "Two-Stroke 5");
  EXPECT_EQ(riders[0]->GetComponent<engine::Visual>()->variant, 3);
  EXPECT_EQ(TextOf("menu_bike_name"), "Two-Stroke 5");
  // The rider stands where the bike stands, so it is drawn riding it.
  EXPECT_LT(engine::Vec3::Distance(bikes[0]->transform().position(),
                                   riders[0]->transform().position()),
            0.01f);
  const engine::Vec3 before = bikes[0]->transform().forward();
  g.Seconds(1);
  const engine::Vec3 after = bikes[0]->transform().forward();
  const float turned = std::acos(std::clamp(before.x * after.x + before.z * after.z, -1.0f, 1.0f));
  EXPECT_NEAR(turned * 180 / 3.14159265f, 30, 1) << "degrees in a second";

  // A choice taken in the garage is the one the menu shows next.
  Tap("btn_garage");
  Tap("garage_next");
  Tap("garage_next");
  g.store.SetInt(Keys::PlayerLevel, 30);
  Tap("btn_back");
  g.Ticks(1);
  EXPECT_EQ(TextOf("menu_bike_name"), "Two-Stroke 5") << "BACK without USE keeps the old bike";
}

TEST_F(menuMain, GuideWalksThroughThreeCardsAndSkipPutsTheMenuBack) {
  EXPECT_FALSE(Shown("guide"));
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "read through");
    Tap("btn_guide");
    EXPECT_TRUE(Shown("guide"));
    EXPECT_FALSE(Shown("menu_buttons"));
    const char* cards[] = {"guide_card1", "guide_card2", "guide_card3"};
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(Shown(cards[k]), k == i) << "card " << i + 1;
      EXPECT_EQ(TextOf("guide_counter"), std::to_string(i + 1) + " / 3");
      EXPECT_EQ(TextOf("guide_next"), i == 2 ? "GOT IT" : "NEXT");
      if (skip && i == 1) break;
      Tap("guide_next");
    }
    if (skip) Tap("guide_skip");
    EXPECT_FALSE(Shown("guide"));
    EXPECT_TRUE(Shown("menu_buttons"));
  }
}

// Each card ends in a line of its own, drawn dim, that names the controls of
// the device in use, and only those: touch on a phone, keys on a desktop, the
// pad while one is connected; it follows a change with the guide open.
TEST_F(menuMain, GuideCardsNameTheControlsOfTheDeviceInUse) {
  struct Way {
    engine::Controls controls;
    const char* starts;
    const char* others[2];
  } ways[] = {{engine::Controls::Touch, "Touch: ", {"Keys: ", "Pad: "}},
              {engine::Controls::Keys, "Keys: ", {"Touch: ", "Pad: "}},
              {engine::Controls::Pad, "Pad: ", {"Touch: ", "Keys: "}}};
  Tap("btn_guide");
  for (const Way& w : ways) {
    g.game.input().SetControls(w.controls);
    for (int card = 1; card <= 3; ++card) {
      SCOPED_TRACE(std::string(w.starts) + " card " + std::to_string(card));
      g.Ticks(1);
      const engine::GameObject* c = g.scene().Find("guide_card" + std::to_string(card));
      ASSERT_NE(c, nullptr);
      const engine::Text* hint = nullptr;
      std::vector<const engine::Text*> lines;
      for (auto& o : g.scene().objects()) {
        if (o->parent() != c) continue;
        if (o->name == "guide_controls") hint = o->GetComponent<engine::Text>();
        if (o->name == "guide_line") lines.push_back(o->GetComponent<engine::Text>());
      }
      ASSERT_NE(hint, nullptr);
      EXPECT_EQ(hint->text.rfind(w.starts, 0), 0u) << hint->text;
      for (const char* other : w.others)
        EXPECT_EQ(hint->text.find(other), std::string::npos) << hint->text;
      ASSERT_FALSE(lines.empty());
      for (const engine::Text* l : lines) {
        for (const char* any : {"Touch: ", "Keys: ", "Pad: "})
          EXPECT_EQ(l->text.find(any), std::string::npos) << "no controls in the sentences: " << l->text;
        EXPECT_NE(l->color.r, hint->color.r) << "only the hint is dim";
      }
      if (card < 3) Tap("guide_next");
    }
    Tap("guide_next");  // GOT IT
    Tap("btn_guide");
  }
}

// The throttle card draws the tree's last lamps with their times before green
// and says how the player's own bike keeps its charge and when to let go:
// a bike whose charge lasts lets go on a lamp; one that fills and drains at
// once is stabbed just before green.
TEST_F(menuMain, TheThrottleCardTeachesThePlayersOwnBike) {
  struct Bike {
    int he, index;
    const char* charge;  // what the card says of it
    const char* letGo;
  } bikes[] = {{0, 0, "Your Open 1: full 1.2 s after you let go, empty at 1.8 s.",
                "So let go of THROTTLE on lamp 3, of CLUTCH at green."},
               {1, 1, "Your Original 2: full 0.0 s after you let go, empty at 0.1 s.",
                "So stab THROTTLE just before green, then let CLUTCH go."}};
  for (const Bike& b : bikes) {
    SCOPED_TRACE(b.charge);
    g.store.SetInt(Keys::HePlayer, b.he);
    g.store.SetInt(Keys::XeDangChonOf(b.he), b.index);
    Pelnox::SetDragBikeOfClass(g.store, b.he, 1, b.index);
    Tap("btn_guide");
    Tap("guide_next");
    EXPECT_EQ(TextOf("guide_charge"), b.charge);
    EXPECT_EQ(TextOf("guide_let_go"), b.letGo);
    std::vector<std::string> times;
    for (auto& o : g.scene().objects())
      if (o->name == "guide_lamp_time") times.push_back(o->GetComponent<engine::Text>()->text);
    EXPECT_EQ(times, (std::vector<std::string>{"1.10 s", "0.75 s", "0.40 s", "green"}));
    Tap("guide_skip");
  }
}

// A browser page cannot close itself; a desktop window asks first.
TEST_F(menuMain, QuitIsOfferedOnlyWhereTheGameCanCloseAndAsksFirst) {
  EXPECT_EQ(g.scene().Find("btn_quit"), nullptr);
  g.game.SetCanQuit(true);
  g.Load("MenuGame", BuildMenuScene);
  g.Ticks(1);
  Tap("btn_quit");
  EXPECT_TRUE(Shown("quit_confirm"));
  EXPECT_FALSE(Shown("menu_buttons"));
  Tap("quit_no");
  EXPECT_FALSE(Shown("quit_confirm"));
  EXPECT_FALSE(g.game.quitRequested());
  Tap("btn_quit");
  Tap("quit_yes");
  EXPECT_TRUE(g.game.quitRequested());
}

}  // namespace

// The main menu: the player's bike and rider turning beside the buttons, the
// how-to-play cards and the desktop's quit question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/Keys.h"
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

// Each card's last line is drawn dim: it holds the controls and nothing of
// the sentence above it, which once ran on into it.
TEST_F(menuMain, GuideCardsEndInAControlsHintOfTheirOwn) {
  for (const char* card : {"guide_card1", "guide_card2", "guide_card3"}) {
    engine::GameObject* c = g.scene().Find(card);
    ASSERT_NE(c, nullptr) << card;
    std::vector<const engine::Text*> lines;
    for (auto& o : g.scene().objects())
      if (o->parent() == c && o->name == "guide_line")
        lines.push_back(o->GetComponent<engine::Text>());
    ASSERT_GE(lines.size(), 2u) << card;
    const std::string& hint = lines.back()->text;
    EXPECT_TRUE(hint.front() == '(' && hint.back() == ')') << card << ": " << hint;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_EQ(lines[i]->text.find('('), std::string::npos) << card << ": " << lines[i]->text;
      EXPECT_NE(lines[i]->color.r, lines.back()->color.r) << "only the hint is dim";
    }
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

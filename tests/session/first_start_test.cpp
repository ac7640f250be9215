// The first start opens the how-to-play guide once the main menu is up, and
// never again once the front end's preferences say it was shown.
#include <gtest/gtest.h>

#include "common/game_fixture.h"
#include "engine/scene.h"
#include "session/first_start.h"
#include "session/prefs.h"
#include "scenes/scenes.h"

namespace {

bool GuideShown(testing_support::HeadlessGame& h) {
  engine::GameObject* g = h.scene().Find("guide");
  return g && g->activeInHierarchy();
}

TEST(sessionFirstStart, OpensTheGuideOnceOnTheMainMenu) {
  session::Prefs prefs("");
  {
    testing_support::HeadlessGame h;
    RegisterGameScenes(h.game);
    session::FirstStartGuide guide(prefs);
    h.game.LoadScene(kStartupScene);
    for (int i = 0; i < 120; ++i) {  // the start-up screen: nothing to open yet
      guide.Frame(h.game);
      h.Ticks(1);
    }
    EXPECT_TRUE(guide.pending());
    EXPECT_EQ(prefs.GetInt(session::FirstStartGuide::kSeenKey, 0), 0);
    h.Seconds(5);
    ASSERT_EQ(h.scene().name(), "MenuGame");
    guide.Frame(h.game);
    h.Ticks(2);
    EXPECT_TRUE(GuideShown(h));
    EXPECT_FALSE(guide.pending());
    EXPECT_EQ(prefs.GetInt(session::FirstStartGuide::kSeenKey, 0), 1);
    EXPECT_TRUE(prefs.dirty()) << "saved by the front end's next write";
  }
  testing_support::HeadlessGame h;
  RegisterGameScenes(h.game);
  session::FirstStartGuide again(prefs);
  h.game.LoadScene("MenuGame");
  h.Ticks(1);
  again.Frame(h.game);
  h.Ticks(2);
  EXPECT_FALSE(GuideShown(h));
}

}  // namespace


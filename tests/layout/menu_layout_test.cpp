// The start-up screen at phone sizes.
#include <gtest/gtest.h>

#include <string>

#include "common/game_fixture.h"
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
    Pelnox::SetDragBikeOfClass(h.store, 1, 1, 0);
    Pelnox::SetDragBikeOfClass(h.store, 1, 0, 1);
    h.store.SetInt(Keys::HePlayer, 1);
    RegisterGameScenes(h.game);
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

}  // namespace

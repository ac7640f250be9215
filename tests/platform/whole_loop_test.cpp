// The whole loop as a player works it through the window front end: clicks
// land on controls by where they are drawn, the race is driven by keys, an
// advert is closed with its X. Start-up, menu, garage, tuning, race settings,
// race, result, advert, back to the menu, championship.
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <string>

#include "engine/game.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "platform/sdl/input_mapper.h"
#include "session/pointer_router.h"
#include "render/renderer.h"
#include "scenes/scenes.h"

using engine::GameObject;

namespace {

constexpr int kW = 2400, kH = 1080;  // a phone held sideways

class platformWholeLoop : public ::testing::Test {
 protected:
  platformWholeLoop() : game(store, log, adverts, 3), input(game) {
    RegisterGameScenes(game);
    input.SetScreen(kW, kH);
  }
  void Send(const SDL_Event& e) {
    sdlfront::InputMapper::Requests r;
    input.Handle(e, r);
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 120 + 0.5); i += 2) {
      input.AfterEvents();
      game.Tick();
      game.Tick();
    }
  }
  void MouseAt(float x, float y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    Send(e);
  }
  // Clicks a control where it is drawn; fails when it is not on screen.
  void Click(const char* name) {
    GameObject* o = game.scene()->Find(name);
    ASSERT_NE(o, nullptr) << name << " in " << game.scene()->name();
    ASSERT_TRUE(o->activeInHierarchy()) << name << " is not shown";
    engine::Rect r = engine::LayoutRect(*o, kW, kH);
    float x = r.x + r.w / 2, y = r.y + r.h / 2;
    ASSERT_EQ(session::HitTest(*game.scene(), x, y, kW, kH), o) << name << " is covered";
    MouseAt(x, y, true);
    Seconds(0.05);
    MouseAt(x, y, false);
    Seconds(0.3);
  }
  void Keys(SDL_Scancode sc, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    Send(e);
  }
  bool Shown(const char* name) {
    GameObject* o = game.scene()->Find(name);
    return o && o->activeInHierarchy();
  }
  std::string Scene() { return game.scene() ? game.scene()->name() : ""; }
  // Races with the keys: clutch, revs, launch on the go lamp, shifts.
  void RaceWithKeys() {
    Keys(SDL_SCANCODE_C, true);
    Seconds(0.2);
    Keys(SDL_SCANCODE_SPACE, true);
    Seconds(4.8);  // the go lamp comes 2.85 to 4.6 s after the clutch
    Keys(SDL_SCANCODE_SPACE, false);
    Keys(SDL_SCANCODE_C, false);
    for (int i = 0; i < 6 && !Shown("MenuUI"); ++i) {
      Seconds(1.3);
      Keys(SDL_SCANCODE_UP, true);
      Seconds(0.05);
      Keys(SDL_SCANCODE_UP, false);
    }
    for (int i = 0; i < 60 && !Shown("MenuUI"); ++i) Seconds(0.5);
  }

  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::LocalAdverts adverts{0.5};
  engine::Game game;
  sdlfront::InputMapper input;
};

}  // namespace

TEST_F(platformWholeLoop, StartUpMenuScreensRaceResultAdvertAndChampionship) {
  game.LoadScene(kStartupScene);
  Seconds(1);
  EXPECT_EQ(Scene(), kStartupScene);
  Seconds(4);
  ASSERT_EQ(Scene(), "MenuGame") << "the start-up moves on after 4.5 s";

  Click("btn_garage");
  EXPECT_TRUE(Shown("GarageUI"));
  Click("garage_next");
  Click("btn_back");
  EXPECT_TRUE(Shown("MainMenuUI"));
  Click("btn_tuning");
  EXPECT_TRUE(Shown("ToolUI"));
  Click("tuning_gear2");
  Click("tuning_back");
  Click("btn_race");
  EXPECT_TRUE(Shown("RaceSettingUI"));
  Click("btn_start_race");
  ASSERT_EQ(Scene(), "2k");

  Seconds(0.3);
  RaceWithKeys();
  ASSERT_TRUE(Shown("MenuUI")) << "the race has a result";
  // First race of a fresh store: the advert was requested and has loaded, so
  // leaving the result shows it; its X closes it and the next press leaves.
  Click("back");
  ASSERT_TRUE(adverts.Showing());
  engine::Rect x = render::Renderer::AdvertCloseRect(kW, kH, 1);
  MouseAt(x.x + x.w / 2, x.y + x.h / 2, true);
  MouseAt(x.x + x.w / 2, x.y + x.h / 2, false);
  Seconds(0.1);
  EXPECT_FALSE(adverts.Showing());
  Click("back");
  ASSERT_EQ(Scene(), "MenuGame");

  Click("btn_championship");
  EXPECT_TRUE(Shown("ChampionRaceUI"));
  Click("champ_start");
  ASSERT_EQ(Scene(), "2k");
  Seconds(0.3);
  RaceWithKeys();
  EXPECT_TRUE(Shown("MenuUI"));
  Click("restart");
  EXPECT_EQ(Scene(), "2k");
  EXPECT_TRUE(Shown("clutch")) << "a fresh race";
}

#endif  // DRAGBIKE_HAVE_SDL

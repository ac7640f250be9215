// SDL events as the window delivers them, through to the game's controls:
// keys hold the race controls, Esc pauses and goes back, focus loss pauses
// a race, touch-made mouse events are not counted twice, an advert takes
// every touch but its close control.
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include "common/game_fixture.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/game.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "platform/sdl/input_mapper.h"
#include "render/renderer.h"
#include "scenes/scenes.h"

using engine::GameObject;
using sdlfront::InputMapper;

namespace {

SDL_Event Key(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  return e;
}
// Finger positions are fractions of the window from 0 to 1, unlike the pixels that Mouse takes.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// The type must be a button down or up, since the button member of the event union is filled. The
// default which of 0 stands for a real mouse; SDL_TOUCH_MOUSEID marks a click that SDL made from a
// touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Each test gets a new game and an empty in-memory store. Send hands an event to the mapper
// without advancing the game, so a test sends its events and then calls Frame to see their effect
// on the scene.
class platformInput : public ::testing::Test {
 protected:
  platformInput() : game(store, log, adverts, 7), input(game) {
    Pelnox::SetOpenDragBike(store, 1, 0);
    Pelnox::SetOpenDragBike(store, 0, 0);
    RegisterGameScenes(game);
    input.SetScreen(1920, 1080);
  }
  // The requests are dropped here. A test that needs them, such as the termination case, calls
  // Handle with its own Requests.
  void Send(const SDL_Event& e) {
    InputMapper::Requests r;
    input.Handle(e, r);
  }
  // One frame: events already sent, then held keys retried, then the ticks.
  void Frame(int ticks = 2) {
    // A control that first appears during these ticks meets a held key at the next Frame, because
    // the retry runs before the ticks and not after them.
    input.AfterEvents();
    for (int i = 0; i < ticks; ++i) game.Tick();
  }
  // False covers both a missing object and one hidden by itself or by a parent, so a misspelt name
  // also reads as not shown.
  bool Shown(const char* name) {
    GameObject* o = game.scene()->Find(name);
    return o && o->activeInHierarchy();
  }
  // A missing object counts as not pressed, but one that is found must carry a Button, because the
  // component is used without a check.
  bool Pressed(const char* name) {
    GameObject* o = game.scene()->Find(name);
    return o && o->GetComponent<engine::Button>()->pressed();
  }
  // Centre of a control in screen fractions (for finger events).
  void Centre(const char* name, float& x, float& y) {
    // The object must exist, and the size must match the SetScreen call in the constructor or
    // fingers land elsewhere. A control at x 860 and 200 wide gives (860 + 100) / 1920 = 0.5.
    engine::Rect r = engine::LayoutRect(*game.scene()->Find(name), 1920, 1080);
    x = (r.x + r.w / 2) / 1920;
    y = (r.y + r.h / 2) / 1080;
  }

  // Declaration order matters: the store, log and adverts are built before the game that is given
  // them, and the mapper last. Destruction runs the other way round.
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::LocalAdverts adverts{0.0};
  engine::Game game;
  InputMapper input;
};

}  // namespace

TEST_F(platformInput, KeysHoldTheRaceControlsAndAHeldThrottleWaitsForItsControl) {
  game.LoadScene("2k");
  Frame(30);
  ASSERT_TRUE(Shown("clutch"));
  ASSERT_FALSE(Shown("throttle"));

  Send(Key(SDL_SCANCODE_SPACE, true));  // throttle first: nothing to press yet
  Frame();
  EXPECT_TRUE(game.input().GetKey(engine::Key::Space)) << "Space also reaches the keyboard input";
  Send(Key(SDL_SCANCODE_C, true));
  Frame(1);  // the press lands in the very next tick
  EXPECT_TRUE(Pressed("clutch"));
  EXPECT_TRUE(Shown("throttle"));
  // The throttle appeared during the single tick above, after that frame's retry. This frame's
  // AfterEvents is the first chance for the held Space to press it.
  Frame();
  EXPECT_TRUE(Pressed("throttle")) << "the held Space takes the throttle as soon as it shows";

  Send(Key(SDL_SCANCODE_LSHIFT, true));  // a second clutch key: still one hold
  // Letting go of the clutch launches the bike, so if this release ended the shared hold, the
  // clutch would already be hidden here.
  Send(Key(SDL_SCANCODE_C, false));
  Frame();
  EXPECT_TRUE(Pressed("clutch")) << "Left Shift still holds it";
  Send(Key(SDL_SCANCODE_LSHIFT, false));
  Frame();
  EXPECT_FALSE(Shown("clutch")) << "released: the launch hides the clutch";
  EXPECT_TRUE(Shown("shift"));

  Send(Key(SDL_SCANCODE_UP, true));
  Frame();
  EXPECT_TRUE(Pressed("shift"));
  Send(Key(SDL_SCANCODE_UP, false));
  Frame(1);
  EXPECT_FALSE(Pressed("shift")) << "the shift's release reaches it";
  Send(Key(SDL_SCANCODE_SPACE, false));
  Frame();
  EXPECT_FALSE(game.input().GetKey(engine::Key::Space));
}

TEST_F(platformInput, GamepadButtonsAndTriggerWorkTheRace) {
  auto button = [](Uint8 b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = b;
    return e;
  };
  // SDL reports triggers from 0 to 32767, so 12000 is about 37% of the travel and 30000 about 92%.
  auto trigger = [](Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    e.caxis.value = v;
    return e;
  };
  game.LoadScene("2k");
  Frame(30);
  Send(button(SDL_CONTROLLER_BUTTON_A, true));
  Frame();
  EXPECT_TRUE(Pressed("clutch"));
  Send(trigger(12000));  // not yet past the press threshold
  Frame();
  EXPECT_FALSE(Pressed("throttle"));
  Send(trigger(30000));
  Frame();
  EXPECT_TRUE(Pressed("throttle"));
  // The same 12000 that failed to press a moment ago now keeps the hold, so the release threshold
  // must lie below the press threshold. The drop to 0 that follows passes it.
  Send(trigger(12000));  // inside the hysteresis: still held
  Frame();
  EXPECT_TRUE(Pressed("throttle"));
  Send(trigger(0));
  Frame();
  EXPECT_FALSE(Pressed("throttle"));
  // The throttle was let go first, with the clutch still held; releasing A is what launches and
  // brings up the shift control.
  Send(button(SDL_CONTROLLER_BUTTON_A, false));
  Frame();
  ASSERT_TRUE(Shown("shift"));
  Send(button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true));
  Frame();
  EXPECT_TRUE(Pressed("shift"));
  Send(button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false));
  Frame();
  EXPECT_FALSE(Pressed("shift"));
  Send(button(SDL_CONTROLLER_BUTTON_START, true));
  Frame();
  EXPECT_TRUE(Shown("resume"));
}

TEST_F(platformInput, EscapePausesAndResumesARaceAndFocusLossPauses) {
  game.LoadScene("2k");
  Frame(30);
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  EXPECT_TRUE(Shown("resume"));
  EXPECT_EQ(game.time().timeScale(), 0.0f);
  // No key up comes between the two presses. With repeat at 0 the second still counts as a new
  // press, so it resumes.
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  EXPECT_FALSE(Shown("resume"));
  EXPECT_EQ(game.time().timeScale(), 1.0f);

  // Unlike Escape, focus loss works one way: it may pause but must not toggle, which is why the
  // same event is sent twice below.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(focus);
  Frame();
  EXPECT_TRUE(Shown("resume")) << "losing focus pauses the race";
  Send(focus);  // losing it again while paused does not resume
  Frame();
  EXPECT_TRUE(Shown("resume"));
}

TEST_F(platformInput, EscapeGoesBackOnMenuScreens) {
  game.LoadScene("MenuGame");
  Frame();
  GameObject* garage = game.scene()->Find("btn_garage");
  ASSERT_NE(garage, nullptr);
  // The tap goes straight to the game and bypasses the mapper, so Escape is the only input under
  // test here.
  session::PointerRouter::Tap(game, *garage);
  Frame();
  ASSERT_TRUE(Shown("GarageUI"));
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  EXPECT_FALSE(Shown("GarageUI"));
  EXPECT_TRUE(Shown("MainMenuUI"));
  Send(Key(SDL_SCANCODE_ESCAPE, true));  // nothing to go back to: nothing happens
  Frame();
  EXPECT_TRUE(Shown("MainMenuUI"));

  // A stored level gives the erase something to lose: reading 3 again at the end shows that Escape
  // answered no.
  game.store().SetInt(Keys::PlayerLevel, 3);
  GameObject* reset = game.scene()->Find("btn_reset");
  ASSERT_NE(reset, nullptr);
  session::PointerRouter::Tap(game, *reset);
  Frame();
  ASSERT_TRUE(Shown("reset_no"));
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  EXPECT_FALSE(Shown("reset_no")) << "Escape closes the erase question";
  EXPECT_EQ(game.store().GetInt(Keys::PlayerLevel), 3) << "and keeps the progress";
}

// Escape leaves the settings screen for where it was opened from: the main
// menu's buttons (not the quit question), the pause screen (still paused).
TEST_F(platformInput, EscapeLeavesTheSettingsScreen) {
  // With quitting allowed, an Escape that went one step too far would bring up the quit question,
  // so the check that it stays hidden has something to catch.
  game.SetCanQuit(true);
  game.LoadScene("MenuGame");
  Frame();
  session::PointerRouter::Tap(game, *game.scene()->Find("btn_settings"));
  Frame();
  ASSERT_TRUE(Shown("settings"));
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  EXPECT_FALSE(Shown("settings"));
  EXPECT_TRUE(Shown("menu_buttons"));
  EXPECT_FALSE(Shown("quit_confirm"));

  game.LoadScene("2k");
  Frame(30);
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  ASSERT_TRUE(Shown("pause_settings"));
  session::PointerRouter::Tap(game, *game.scene()->Find("pause_settings"));
  Frame();
  ASSERT_TRUE(Shown("settings"));
  EXPECT_FALSE(Shown("resume")) << "the settings stand in for the pause screen";
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  EXPECT_FALSE(Shown("settings"));
  EXPECT_TRUE(Shown("resume"));
  EXPECT_EQ(game.time().timeScale(), 0.0f) << "still paused";
  // Each Escape undoes one layer: the one before went from settings to the pause screen, and this
  // one goes from the pause screen to the race.
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  EXPECT_FALSE(Shown("resume"));
  EXPECT_EQ(game.time().timeScale(), 1.0f);
}

// Escape closes the guide, and on the desktop's main menu asks whether to quit.
TEST_F(platformInput, EscapeSkipsTheGuideAndOnTheMainMenuAsksToQuit) {
  game.SetCanQuit(true);
  game.LoadScene("MenuGame");
  Frame();
  session::PointerRouter::Tap(game, *game.scene()->Find("btn_guide"));
  Frame();
  ASSERT_TRUE(Shown("guide"));
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  EXPECT_FALSE(Shown("guide"));
  EXPECT_FALSE(Shown("quit_confirm"));
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  EXPECT_TRUE(Shown("quit_confirm"));
  Send(Key(SDL_SCANCODE_ESCAPE, true));  // Escape again: stay
  Frame();
  EXPECT_FALSE(Shown("quit_confirm"));
  EXPECT_TRUE(Shown("menu_buttons"));
  EXPECT_FALSE(game.quitRequested());
  // The question was closed by the previous Escape, so it is opened again to reach its yes button.
  Send(Key(SDL_SCANCODE_ESCAPE, true));
  Frame();
  session::PointerRouter::Tap(game, *game.scene()->Find("quit_yes"));
  Frame();
  EXPECT_TRUE(game.quitRequested());
}

// The system's background and quit events reach the game: a garage left open
// puts the player's bike back before the store is written.
TEST_F(platformInput, BackgroundAndTerminationReachTheGame) {
  // Browsing the garage writes the choice to the store at once: garage_next moves this value from
  // 0 to 1. Going to the background must put back the 0 set here.
  game.store().SetInt(Keys::HePlayer, 1);
  game.store().SetInt(Keys::XeDangChon1, 0);
  game.LoadScene("MenuGame");
  Frame();
  auto app = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  };
  auto window = [](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  };
  struct Case {
    SDL_Event away, back;
  } cases[] = {{app(SDL_APP_WILLENTERBACKGROUND), app(SDL_APP_DIDENTERFOREGROUND)},
               {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED)},
               {window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_SHOWN)}};
  // Each round has to end on the main menu with the garage closed, because the next one starts by
  // tapping btn_garage and expects one step to move the stored bike from 0 to 1.
  for (const Case& c : cases) {
    session::PointerRouter::Tap(game, *game.scene()->Find("btn_garage"));
    Frame();
    session::PointerRouter::Tap(game, *game.scene()->Find("garage_next"));
    Frame();
    ASSERT_EQ(game.store().GetInt(Keys::XeDangChon1), 1);
    // No Frame runs before the checks: the system may suspend the app right after this event, so
    // the bike has to be restored inside Handle itself.
    Send(c.away);
    EXPECT_TRUE(game.inBackground());
    EXPECT_EQ(game.store().GetInt(Keys::XeDangChon1), 0);
    Send(c.back);
    EXPECT_FALSE(game.inBackground());
    Frame();
    EXPECT_TRUE(Shown("GarageUI"));
    session::PointerRouter::Tap(game, *game.scene()->Find("btn_back"));
    Frame();
  }
  // Browse once more so that the stored bike is 1 again and termination has something to put back.
  session::PointerRouter::Tap(game, *game.scene()->Find("btn_garage"));
  Frame();
  session::PointerRouter::Tap(game, *game.scene()->Find("garage_next"));
  Frame();
  InputMapper::Requests r;
  input.Handle(app(SDL_APP_TERMINATING), r);
  EXPECT_TRUE(r.quit);
  EXPECT_EQ(game.store().GetInt(Keys::XeDangChon1), 0);
}

TEST_F(platformInput, FingersAndMouseAreSeparatePointersAndTouchMadeMouseIsIgnored) {
  game.LoadScene("2k");
  Frame(30);
  float cx = 0, cy = 0;
  Centre("clutch", cx, cy);
  // A touch arrives twice: as a finger and as a mouse click marked as touch.
  Send(Finger(SDL_FINGERDOWN, 11, cx, cy));
  // Were this copy taken as a second pointer, it would still hold the clutch after the finger
  // lifts, and the launch would wait for the mouse release sent later.
  Send(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(cx * 1920), static_cast<int>(cy * 1080),
             SDL_TOUCH_MOUSEID));
  Frame();
  ASSERT_TRUE(Pressed("clutch"));

  // The release is matched by finger id 11, not by position, so lifting in the middle of the
  // screen still lets go of the clutch.
  Send(Finger(SDL_FINGERUP, 11, 0.5f, 0.5f));  // lifted far from the clutch
  Frame();
  EXPECT_FALSE(Shown("clutch")) << "the finger's release launched, not waiting for a mouse copy";
  Send(Mouse(SDL_MOUSEBUTTONUP, 0, 0, SDL_TOUCH_MOUSEID));
  Frame();

  float sx = 0, sy = 0;
  Centre("shift", sx, sy);
  Send(Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(sx * 1920), static_cast<int>(sy * 1080)));
  Frame();
  EXPECT_TRUE(Pressed("shift")) << "a real mouse is a pointer of its own";
  // The release is at the corner, away from the shift control, and must still end the press.
  Send(Mouse(SDL_MOUSEBUTTONUP, 0, 0));
  Frame();
  EXPECT_FALSE(Pressed("shift"));
}

TEST_F(platformInput, AnAdvertTakesEveryTouchButItsCloseControl) {
  game.LoadScene("MenuGame");
  Frame();
  auto ad = adverts.CreateInterstitial("unit");
  bool closed = false;
  ad->OnAdClosed = [&closed] { closed = true; };
  ad->LoadAd({});
  // The advert gets a frame of ticks to load before it is asked whether it is ready.
  Frame();
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  ASSERT_TRUE(adverts.Showing());

  float gx = 0, gy = 0;
  Centre("btn_garage", gx, gy);
  Send(Finger(SDL_FINGERDOWN, 1, gx, gy));
  Send(Finger(SDL_FINGERUP, 1, gx, gy));
  Frame();
  EXPECT_FALSE(Shown("GarageUI")) << "the menu under the advert is not touched";
  EXPECT_TRUE(adverts.Showing());

  // The rectangle is in pixels for the same 1920x1080 screen the mapper was given, so its centre
  // is divided down to finger fractions.
  engine::Rect x = render::Renderer::AdvertCloseRect(1920, 1080, 1);
  Send(Finger(SDL_FINGERDOWN, 2, (x.x + x.w / 2) / 1920, (x.y + x.h / 2) / 1080));
  // The finger lifts at the corner, so closing must not depend on the release landing on the close
  // control.
  Send(Finger(SDL_FINGERUP, 2, 0, 0));
  Frame();
  EXPECT_FALSE(adverts.Showing());
  EXPECT_TRUE(closed);
}

#endif  // DRAGBIKE_HAVE_SDL

// The window session in three steps, as a browser's frame callback drives it:
// Start once, Frame until it says stop, Stop (twice is harmless).
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "platform/sdl/frontend.h"

namespace {

namespace fs = std::filesystem;

class platformSession : public ::testing::Test {
 protected:
  platformSession() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dir = fs::temp_directory_path() /
          ("dragbike-session-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    options.storePath = (dir / "settings.db").string();
    options.mute = true;
    options.seedGiven = true;
    options.seed = 5;
  }
  ~platformSession() override { fs::remove_all(dir); }
  // A player past the first start: the how-to-play guide is not in the way.
  void PastTheGuide() {
    fs::create_directories(dir);
    std::ofstream(dir / "frontend.cfg") << "guide_seen=1\n";
  }
  // Frames run the ticks that are due in real time: runs them until `done`
  // (false after 5 s, or when a frame says stop).
  template <class Done>
  static bool FramesUntil(sdlfront::Window& s, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done())
      if (std::chrono::steady_clock::now() > until || !s.Frame()) return false;
    return true;
  }
  // Taps the sound switch and runs frames until the game has switched it.
  static bool SwitchSound(sdlfront::Window& s) {
    engine::GameObject* on = s.game()->scene()->Find("sound_on");
    if (!on) return false;
    auto* toggle = on->GetComponent<engine::Toggle>();
    const bool was = toggle->isOn();
    s.game()->PressControl(*on);
    s.game()->ReleaseControl(*on);
    return FramesUntil(s, [&] { return toggle->isOn() != was; });
  }
  std::string PrefsFile() const {
    std::ifstream in(dir / "frontend.cfg");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir;
  sdlfront::PlayOptions options;
};

TEST_F(platformSession, FramesUntilTheLimitThenStopsAndKeepsTheStore) {
  options.frames = 4;
  sdlfront::Window s(options);
  ASSERT_EQ(s.Start(), 0);
  int frames = 0;
  while (s.Frame()) ASSERT_LT(++frames, 100) << "Frame never said stop";
  EXPECT_EQ(frames, 3) << "the fourth frame is drawn and reports the stop";
  EXPECT_FALSE(s.Frame()) << "a stopped session stays stopped";
  s.FocusLost();  // writes back and pauses; must be safe at any point
  EXPECT_EQ(s.Stop(), 0);
  EXPECT_EQ(s.Stop(), 0);
  EXPECT_TRUE(fs::exists(dir / "settings.db"));
}

// A first start rides a bike the garage allows at the starting level; a
// later start keeps what the store holds.
TEST_F(platformSession, AFirstStartRidesAnUnlockedBikeALaterOneKeepsTheStore) {
  {
    sdlfront::Window s(options);
    ASSERT_EQ(s.Start(), 0);
    engine::SettingsStore& store = s.game()->store();
    const int he = store.GetInt(Keys::HePlayer);
    EXPECT_EQ(he, 1);
    EXPECT_LE(Pelnox::LayLevelCuaXe(he, store.GetInt(Keys::XeDangChonOf(he))),
              store.GetInt(Keys::PlayerLevel));
    store.SetInt(Keys::HePlayer, 2);  // the player's own choice since
    EXPECT_EQ(s.Stop(), 0);
  }
  sdlfront::Window again(options);
  ASSERT_EQ(again.Start(), 0);
  EXPECT_EQ(again.game()->store().GetInt(Keys::HePlayer), 2);
  EXPECT_EQ(again.Stop(), 0);
}

TEST_F(platformSession, StopsWithoutFramesAndBeforeStart) {
  {
    sdlfront::Window never(options);
    EXPECT_FALSE(never.Frame());
    never.FocusLost();
    EXPECT_EQ(never.Stop(), 0);
  }
  sdlfront::Window s(options);
  ASSERT_EQ(s.Start(), 0);
  EXPECT_TRUE(s.Frame());
  // The destructor stops a session left running; a second one starts after it.
}

TEST_F(platformSession, ASecondSessionStartsAfterTheFirstStopped) {
  options.frames = 2;
  for (int round = 0; round < 2; ++round) {
    sdlfront::Window s(options);
    ASSERT_EQ(s.Start(), 0) << "round " << round;
    int frames = 0;
    while (s.Frame()) ++frames;
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(s.Stop(), 0);
  }
}

// The sound setting lives in the front end's preferences file beside the
// store: switched off on the main menu, it is off again in the next session.
TEST_F(platformSession, SoundSettingIsKeptInThePreferences) {
  PastTheGuide();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "second session" : "first session");
    sdlfront::Window s(options);
    ASSERT_EQ(s.Start(), 0);
    engine::Game& game = *s.game();
    game.LoadScene("MenuGame");
    ASSERT_TRUE(s.Frame());
    engine::GameObject* on = game.scene()->Find("sound_on");
    ASSERT_NE(on, nullptr);
    auto* toggle = on->GetComponent<engine::Toggle>();
    EXPECT_EQ(toggle->isOn(), round == 0) << "as the preferences say";
    if (round == 0) {
      ASSERT_TRUE(SwitchSound(s));
      ASSERT_FALSE(toggle->isOn());
      ASSERT_TRUE(s.Frame());
    }
    EXPECT_EQ(s.Stop(), 0);
  }
  EXPECT_NE(PrefsFile().find("sound=0"), std::string::npos) << PrefsFile();
}

// The player's settings, changed on the settings screen, are in the
// preferences when the session ends and in the game when the next one starts.
TEST_F(platformSession, PlayerSettingsAreKeptInThePreferences) {
  PastTheGuide();
  const engine::PlayerOptions changed{true, false, true, false};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "second session" : "first session");
    sdlfront::Window s(options);
    ASSERT_EQ(s.Start(), 0);
    engine::Game& game = *s.game();
    EXPECT_EQ(game.playerOptions(), round ? changed : engine::PlayerOptions{});
    game.LoadScene("MenuGame");
    ASSERT_TRUE(s.Frame());
    // Taps land in the next tick; a frame runs the ticks that are due.
    auto tap = [&](const char* name, const std::function<bool()>& done) {
      engine::GameObject* o = game.scene()->Find(name);
      ASSERT_NE(o, nullptr) << name;
      game.PressControl(*o);
      game.ReleaseControl(*o);
      ASSERT_TRUE(FramesUntil(s, done)) << name;
    };
    tap("btn_settings", [&] { return game.scene()->Find("settings")->activeInHierarchy(); });
    if (round == 0) {
      tap("settings_mph", [&] { return game.playerOptions().mph; });
      tap("settings_left", [&] { return game.playerOptions().mirrored; });
      tap("settings_ghost_off", [&] { return !game.playerOptions().ghost; });
      ASSERT_EQ(game.playerOptions(), changed);
      ASSERT_TRUE(s.Frame());
      EXPECT_NE(PrefsFile().find("ghost=0"), std::string::npos)
          << "written in the frame after the change: " << PrefsFile();
    } else {
      EXPECT_TRUE(game.scene()->Find("settings_mph")->GetComponent<engine::Toggle>()->isOn());
      EXPECT_TRUE(game.scene()->Find("settings_left")->GetComponent<engine::Toggle>()->isOn());
    }
    EXPECT_EQ(s.Stop(), 0);
  }
  const std::string file = PrefsFile();
  for (const char* line : {"mph=1", "feet=0", "mirrored=1", "ghost=0"})
    EXPECT_NE(file.find(line), std::string::npos) << line << " in " << file;
}

// A page can be reloaded or closed at any moment, and what it copies while
// going away may not get there: switching the sound on or off is written in
// the frame that sees it (only a moving volume slider waits to rest).
TEST_F(platformSession, ASoundSwitchIsWrittenInTheFrameThatSeesIt) {
  PastTheGuide();
  sdlfront::Window s(options);
  ASSERT_EQ(s.Start(), 0);
  s.game()->LoadScene("MenuGame");
  ASSERT_TRUE(s.Frame());
  ASSERT_TRUE(SwitchSound(s));
  EXPECT_NE(PrefsFile().find("sound=0"), std::string::npos) << PrefsFile();
  EXPECT_EQ(s.Stop(), 0);
}

// A hidden tab or a page going away runs no more frames, and a window that
// loses its focus may be closed from outside: either way a volume still
// settling reaches the preferences file at once, without waiting for the
// slider to rest or for Stop.
TEST_F(platformSession, LosingTheFocusWritesAVolumeStillSettlingAtOnce) {
  for (const bool byEvent : {false, true}) {
    SCOPED_TRACE(byEvent ? "the window's focus-lost event" : "the page's call");
    PastTheGuide();
    sdlfront::Window s(options);
    ASSERT_EQ(s.Start(), 0);
    engine::Game& game = *s.game();
    game.LoadScene("MenuGame");
    ASSERT_TRUE(s.Frame());
    engine::GameObject* volume = game.scene()->Find("sound_volume");
    ASSERT_NE(volume, nullptr);
    auto* slider = volume->GetComponent<engine::Slider>();
    game.SetSlider(*volume, 0.25f);
    ASSERT_TRUE(FramesUntil(s, [&] { return slider->value() == 0.25f; }));
    ASSERT_TRUE(s.Frame());
    if (byEvent) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      ASSERT_TRUE(s.Frame());
    } else {
      s.FocusLost();
    }
    EXPECT_NE(PrefsFile().find("volume=0.25"), std::string::npos) << PrefsFile();
    EXPECT_EQ(s.Stop(), 0);
  }
}

// The window's own sound path, end to end: SDL's disk driver stands in for a
// sound card and writes what the audio callback rendered from the blocks the
// game thread handed over: the menu's jingle.
TEST_F(platformSession, DeviceCallbackPlaysTheGame) {
  const fs::path out = dir / "device.raw";
  fs::create_directories(dir);
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string was = before ? before : "";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.string().c_str(), 1);
  options.mute = false;
  {
    sdlfront::Window s(options);
    ASSERT_EQ(s.Start(), 0);
    s.game()->LoadScene("MenuGame");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    while (std::chrono::steady_clock::now() < until) ASSERT_TRUE(s.Frame());
    EXPECT_EQ(s.Stop(), 0);
  }
  setenv("SDL_AUDIODRIVER", was.c_str(), 1);
  std::ifstream raw(out, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  ASSERT_GT(samples.size(), 2u * 48000 / 4) << "a quarter of a second or more came out";
  float loudest = 0;
  for (float v : samples) loudest = std::max(loudest, std::fabs(v));
  EXPECT_GT(loudest, 0.01f) << "the jingle was heard";
  EXPECT_LE(loudest, 1.0f);
}

}  // namespace
#endif  // DRAGBIKE_HAVE_SDL

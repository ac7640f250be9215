// The window session in three steps, as a browser's frame callback drives it:
// Start once, Frame until it says stop, Stop (twice is harmless).
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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
  fs::path dir;
  sdlfront::PlayOptions options;
};

TEST_F(platformSession, FramesUntilTheLimitThenStopsAndKeepsTheStore) {
  options.frames = 4;
  sdlfront::Session s(options);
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

TEST_F(platformSession, StopsWithoutFramesAndBeforeStart) {
  {
    sdlfront::Session never(options);
    EXPECT_FALSE(never.Frame());
    never.FocusLost();
    EXPECT_EQ(never.Stop(), 0);
  }
  sdlfront::Session s(options);
  ASSERT_EQ(s.Start(), 0);
  EXPECT_TRUE(s.Frame());
  // The destructor stops a session left running; a second one starts after it.
}

TEST_F(platformSession, ASecondSessionStartsAfterTheFirstStopped) {
  options.frames = 2;
  for (int round = 0; round < 2; ++round) {
    sdlfront::Session s(options);
    ASSERT_EQ(s.Start(), 0) << "round " << round;
    int frames = 0;
    while (s.Frame()) ++frames;
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(s.Stop(), 0);
  }
}

}  // namespace
#endif  // DRAGBIKE_HAVE_SDL

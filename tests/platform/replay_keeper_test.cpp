// The window keeps its races: a race driven through the window's input path
// is written to the replay folder, plays back headless to the same finish,
// and only the newest 20 recordings stay.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "platform/sdl/input_mapper.h"
#include "session/replay_keeper.h"
#include "race/AIcontroller.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "scenes/scenes.h"

namespace fs = std::filesystem;

namespace {

// Holds plain copies, so a result can still be compared after its scene has been replaced.
struct Finish {
  bool decided;
  float playerTime, aiTime, playerSpeed, playerBonus, aiSpeed, playerZ, aiZ;
};

// The scene must contain the three race components, because their pointers are used unchecked. The
// decided flag is a static member shared by the whole process, unlike the other values, so read a
// race's result before another game or scene runs.
Finish Read(engine::Scene& s) {
  auto* gct = s.FindComponent<GameConTroller>();
  auto* pc = s.FindComponent<PlayerController>();
  auto* ai = s.FindComponent<AIcontroller>();
  return {GameConTroller::DaCoKetQua,    gct->ThoiGianChayPlayer1,
          gct->ThoiGianChayAI,           pc->TocDoHienTai,
          pc->TocDoAo,                   ai->TocDoHienTai,
          pc->transform().position().z,  ai->transform().position().z};
}

class platformReplayKeeper : public ::testing::Test {
 protected:
  platformReplayKeeper()
      : folder(fs::temp_directory_path() / ("dragbike-replays-" + std::to_string(::getpid()))),
        keeper(folder.string()),
        game(store, log, adverts, 77),
        input(game) {
    // Clears what an earlier process with the same id may have left; the id in the name keeps test
    // processes running at the same time apart.
    fs::remove_all(folder);
    RegisterGameScenes(game);
    // Attached before any scene is loaded, so the first race is already recorded from its start.
    game.SetRecorder(&keeper.recorder());
    input.SetScreen(1280, 720);
    store.SetInt(Keys::HePlayer, 2);
    store.SetInt(Keys::XeDangChon2, 8);
    Pelnox::SetTwoStrokeDragBike(store, 1, 8);
    store.SetInt(Keys::HeAI, 0);
    store.SetInt(Keys::XeDangChonAI0, 19);
    Pelnox::SetOpenDragBike(store, 0, 19);
    store.SetInt(Keys::RaceLevel, 1);
    for (int g = 1; g <= 6; ++g) store.SetFloat(Keys::DragToolOf(g), 0.5f);
  }
  ~platformReplayKeeper() override {
    // The members, the game among them, are destroyed after this body. Detaching the recorder
    // first means the game no longer holds it once the folder is gone.
    game.SetRecorder(nullptr);
    fs::remove_all(folder);
  }
  void Key(SDL_Scancode sc, bool down) {
    // The event is zeroed and handed straight to the mapper without passing through SDL's queue;
    // the type and scancode are the fields that get filled in. Requests the mapper returns are
    // dropped.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    sdlfront::InputMapper::Requests r;
    input.Handle(e, r);
  }
  // Frames of two ticks, as a 60 Hz window runs them.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Input is settled once per frame, before its two ticks, so a key change made between calls
      // to Frames reaches the game at a frame boundary.
      input.AfterEvents();
      game.Tick();
      game.Tick();
    }
  }
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    // Iterating over a directory that does not exist throws, so a folder not yet created counts as
    // empty.
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    // Directory order is unspecified. The zero-padded numbers make sorting by name the same as
    // sorting by race.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Members are built in this order whatever the constructor's list says: the keeper needs the
  // folder, the game needs the store, log and adverts, and the mapper needs the game. Keep each
  // one below what it uses.
  fs::path folder;
  session::ReplayKeeper keeper;
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::LocalAdverts adverts{0.5};
  engine::Game game;
  sdlfront::InputMapper input;
};

TEST_F(platformReplayKeeper, WindowRaceIsKeptAndPlaysBackToTheSameFinish) {
  game.LoadScene("MenuGame");
  Frames(30);  // the menu draws from the generator and moves the clock on
  game.LoadScene("2k");
  Frames(10);
  Key(SDL_SCANCODE_C, true);
  Frames(12);
  Key(SDL_SCANCODE_SPACE, true);
  Frames(100);
  Key(SDL_SCANCODE_SPACE, false);
  Frames(190);  // past the longest countdown
  Key(SDL_SCANCODE_C, false);
  // Five shifts of 35 frames each, with the key held for two frames, so press and release fall in
  // different frames.
  for (int shift = 0; shift < 5; ++shift) {
    Frames(33);
    Key(SDL_SCANCODE_UP, true);
    Frames(2);
    Key(SDL_SCANCODE_UP, false);
  }
  Frames(300);
  // Read before the next load replaces the scene. No tick runs in between, so the recording ends
  // at the state held here.
  const Finish played = Read(*game.scene());
  ASSERT_TRUE(played.decided);
  EXPECT_TRUE(Files().empty()) << "written when the race is left, not before";
  game.LoadScene("MenuGame");
  ASSERT_EQ(Files(), std::vector<std::string>{"race-000001.replay"});

  engine::Replay r;
  std::string error;
  ASSERT_TRUE(engine::LoadReplay((folder / "race-000001.replay").string(), r, error)) << error;
  // The 30 menu frames ran two ticks each, which gives the 60.
  EXPECT_EQ(r.clock.frames, 60) << "recorded from the race's load, not the session's start";
  EXPECT_GE(r.events.size(), 13u);  // clutch, throttle (control and key) and five shifts

  // An empty store, other adverts and seed 1 instead of 77: the playback can match only through
  // what the recording carries.
  engine::MemorySettingsStore fresh;
  engine::NoAdverts none;
  engine::Game headless(fresh, log, none, 1);
  RegisterGameScenes(headless);
  engine::ReplayPlayer player(r);
  // The recorded starting state has to be in place before the scene loads, because loading builds
  // the race from it.
  engine::ReplayPlayer::Restore(r, headless);
  headless.LoadScene(r.scene);
  for (std::int64_t t = 0; t < r.ticks; ++t) {
    // Called before each tick, so recorded input takes effect on the same tick as in the original
    // race.
    ASSERT_TRUE(player.Before(headless, error)) << error;
    headless.Tick();
  }
  const Finish again = Read(*headless.scene());
  EXPECT_TRUE(again.decided);
  // Exact equality on floats is intended: the same ticks with the same input must repeat the
  // arithmetic, so any difference means the playback has drifted.
  EXPECT_EQ(again.playerTime, played.playerTime);
  EXPECT_EQ(again.aiTime, played.aiTime);
  EXPECT_EQ(again.playerSpeed, played.playerSpeed);
  EXPECT_EQ(again.playerBonus, played.playerBonus);
  EXPECT_EQ(again.aiSpeed, played.aiSpeed);
  EXPECT_EQ(again.playerZ, played.playerZ);
  EXPECT_EQ(again.aiZ, played.aiZ);
}

TEST_F(platformReplayKeeper, OnlyTheNewestTwentyAreKept) {
  for (int race = 0; race < 23; ++race) {
    // Loading the next race also leaves the previous one, which is what gets its recording
    // written.
    game.LoadScene("2k");
    Frames(3);
  }
  game.LoadScene("MenuGame");  // menus are not recorded
  Frames(3);
  game.Shutdown();
  std::vector<std::string> want;
  // 23 races with 20 kept leaves numbers 4 to 23; numbering carries on and is not reused after old
  // files are removed.
  for (int n = 4; n <= 23; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "race-%06d.replay", n);
    want.push_back(name);
  }
  EXPECT_EQ(Files(), want);
}

TEST(platformReplayFolder, BesideTheSettingsFile) {
  EXPECT_EQ(session::ReplayKeeper::FolderBeside("/home/a/.local/share/dragbike/settings.db"),
            "/home/a/.local/share/dragbike/replays");
  // A bare file name has no directory part, so the folder is placed in the current directory.
  EXPECT_EQ(session::ReplayKeeper::FolderBeside("settings.db"), "./replays");
  EXPECT_EQ(session::ReplayKeeper::FolderBeside(""), "") << "memory only: nothing recorded";
}

}  // namespace

#endif  // DRAGBIKE_HAVE_SDL

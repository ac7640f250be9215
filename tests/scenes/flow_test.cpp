// The whole loop headless: start-up, menu, garage, race settings, a race to
// its result, the advert on the way out, and back to the menu.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "data/Keys.h"
#include "engine/game.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "race/PlayerController.h"
#include "scenes/scenes.h"

namespace {

class flowWholeLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameScenes(game);
    game.LoadScene(kStartupScene);
  }
  void Seconds(double s) {
    double end = game.time().unscaledTime() + s - 1e-9;
    while (game.time().unscaledTime() < end) game.Tick();
  }
  engine::GameObject& Obj(const std::string& name) {
    engine::GameObject* o = game.scene()->Find(name);
    if (!o) throw std::runtime_error("no object " + name + " in " + game.scene()->name());
    return *o;
  }
  void Press(const std::string& n) { game.PressControl(Obj(n)); game.Tick(); }
  void Release(const std::string& n) { game.ReleaseControl(Obj(n)); game.Tick(); }
  void Tap(const std::string& name) {
    engine::GameObject& o = Obj(name);
    ASSERT_TRUE(o.activeInHierarchy()) << name << " not on screen in " << game.scene()->name();
    game.PressControl(o);
    game.ReleaseControl(o);
    game.Tick();
  }
  // Clutch held through the countdown, released after the go lamp, then each
  // shift when the HUD's progress bar is in the good window, as a player does.
  bool RaceToResult() {
    Seconds(0.5);  // the race scene settles before the rider reaches for the clutch
    Press("clutch");
    Press("throttle");
    Seconds(5.0);
    Release("throttle");
    Release("clutch");
    auto* bike = game.scene()->FindComponent<PlayerController>();
    if (!bike) return false;
    for (int i = 0; i < 120 * 60; ++i) {
      if (Obj("MenuUI").activeSelf()) return true;
      if (bike->PhanTramTocDoHienTai >= 88 && Obj("shift").activeInHierarchy()) {
        Press("shift");
        Release("shift");
      } else {
        game.Tick();
      }
    }
    return Obj("MenuUI").activeSelf();
  }
  int I(const char* k) { return store.GetInt(k); }

  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::LocalAdverts adverts{0.1};
  engine::Game game{store, log, adverts, 11};
};

TEST_F(flowWholeLoop, StartupMenuGarageRaceResultAndBack) {
  EXPECT_EQ(game.scene()->name(), kStartupScene);
  EXPECT_TRUE(adverts.initialized());
  Seconds(4.6);
  ASSERT_EQ(game.scene()->name(), "MenuGame");
  EXPECT_TRUE(Obj("MainMenuUI").activeSelf());

  // Garage: the second free Original bike, taken into use.
  Tap("btn_garage");
  Tap("garage_class_ogirinal");
  Tap("garage_next");
  ASSERT_TRUE(Obj("garage_use").activeInHierarchy()) << "bike 1 of class 1 is free at level 0";
  Tap("garage_use");
  Tap("btn_back");

  // Race settings: an opponent of the same class, far, hard.
  Tap("btn_race");
  Tap("ai_class_ogirinal");
  Tap("dist_far");
  Tap("level_hard");
  EXPECT_NE(I(Keys::XeDangChonAI1), 1) << "the opponent never rides the player's bike";
  Tap("btn_start_race");
  ASSERT_EQ(game.scene()->name(), "2k");
  EXPECT_EQ(I(Keys::SoCapSo), 5);  // Original bike 1
  EXPECT_FLOAT_EQ(store.GetFloat(Keys::TocDoCaoNhatSo1), 86);

  ASSERT_TRUE(RaceToResult()) << "no result within the time";
  EXPECT_TRUE(Obj("WIN_UI").activeSelf() || Obj("AIWIN_UI").activeSelf() ||
              Obj("FAILED_UI").activeSelf());
  EXPECT_FALSE(Obj("TimeText").GetComponent<engine::Text>()->text.empty());
  EXPECT_FALSE(Obj("FAILED_UI").activeSelf()) << "the clutch went after the go lamp";
  // First race of an installation: the advert was requested and has loaded,
  // so the first way out shows it and stays on the result screen.
  Tap("back");
  EXPECT_TRUE(adverts.Showing());
  EXPECT_EQ(game.scene()->name(), "2k");
  EXPECT_EQ(I(Keys::ADcount), 5);
  adverts.CloseShown();
  Tap("back");
  ASSERT_EQ(game.scene()->name(), "MenuGame");
  game.Tick();
  EXPECT_TRUE(Obj("MainMenuUI").activeSelf());
  EXPECT_FLOAT_EQ(game.time().timeScale(), 1.0f);

  // What the store holds at the end of the loop.
  EXPECT_EQ(I(Keys::SingleMode), 0);
  EXPECT_EQ(I(Keys::HePlayer), 1);
  EXPECT_EQ(I(Keys::XeDangChon1), 1);
  EXPECT_EQ(I(Keys::HeAI), 1);
  EXPECT_EQ(I(Keys::DuongChay), 1);
  EXPECT_EQ(I(Keys::RaceLevel), 2);
  EXPECT_EQ(I(Keys::ADcount), 4);
  EXPECT_EQ(I(Keys::PlayerLevel), 0) << "a plain race never raises the level";
  for (int g = 1; g <= 6; ++g) EXPECT_FLOAT_EQ(store.GetFloat(Keys::DragToolOf(g)), 0.5f) << g;
  EXPECT_NE(I(Keys::CharDangChonAI), I(Keys::CharDangChon));

  // A championship race from level 0, then back without an advert (4 to go).
  Tap("btn_championship");
  Tap("champ_start");
  ASSERT_EQ(game.scene()->name(), "2k");
  EXPECT_EQ(I(Keys::SingleMode), 2);
  EXPECT_EQ(I(Keys::DuongChay), 0);
  EXPECT_EQ(I(Keys::RaceLevel), 0);
  EXPECT_EQ(I(Keys::SoCapSo), 6) << "ladder level 0 rides Original bike 0";
  ASSERT_TRUE(RaceToResult());
  bool won = Obj("WIN_UI").activeSelf();
  SCOPED_TRACE(won ? "championship won" : "championship lost");
  EXPECT_EQ(I(Keys::PlayerLevel), won ? 1 : 0);
  EXPECT_EQ(Obj("restart").activeSelf(), !won) << "a won championship race cannot be rerun";
  Tap("back");
  ASSERT_EQ(game.scene()->name(), "MenuGame");
  EXPECT_EQ(I(Keys::ADcount), 3);
  game.Tick();
  EXPECT_EQ(Obj("menu_level").GetComponent<engine::Text>()->text, won ? "2" : "1");
  // The championship's selection stays until the player changes it.
  EXPECT_EQ(I(Keys::HePlayer), 1);
  EXPECT_EQ(I(Keys::XeDangChon1), 0);
}

// The window records every race; one whose way out met the advert must play
// back: the recording says where the advert showed and where the player
// closed it, so the first press meets it again instead of leaving at once.
TEST_F(flowWholeLoop, ARaceWhoseWayOutMetTheAdvertPlaysBack) {
  Seconds(4.6);
  engine::Recorder recorder("2k");
  engine::Replay made;
  recorder.onFinished = [&made](const engine::Replay& r) { made = r; };
  game.SetRecorder(&recorder);
  Tap("btn_race");
  Tap("btn_start_race");
  ASSERT_TRUE(RaceToResult());
  const std::string timeText = Obj("TimeText").GetComponent<engine::Text>()->text;
  Tap("back");
  ASSERT_TRUE(adverts.Showing()) << "the first race of an installation meets the advert";
  Seconds(1);
  adverts.CloseShown();
  Seconds(0.5);
  Tap("back");
  ASSERT_EQ(game.scene()->name(), "MenuGame");
  game.SetRecorder(nullptr);
  ASSERT_EQ(made.scene, "2k");

  // Through the file, as the window keeps it.
  std::string bytes, error;
  ASSERT_TRUE(engine::EncodeReplay(made, bytes, error)) << error;
  engine::Replay replay;
  ASSERT_TRUE(engine::DecodeReplay(bytes, replay, error)) << error;
  EXPECT_NE(bytes.find(" advert_shown\n"), std::string::npos);
  EXPECT_NE(bytes.find(" advert_closed\n"), std::string::npos);

  engine::MemorySettingsStore played;
  engine::CaptureLog quiet;
  engine::PlaybackAdverts playbackAdverts;
  engine::Game again(played, quiet, playbackAdverts, replay.seed);
  RegisterGameScenes(again);
  engine::ReplayPlayer player(replay, &playbackAdverts);
  engine::ReplayPlayer::Restore(replay, again);
  again.LoadScene(replay.scene);
  const int loads = again.sceneLoads();
  std::int64_t ticks = 0;
  bool advertSeen = false;
  std::string playedTime;
  for (; ticks < replay.ticks && again.sceneLoads() == loads; ++ticks) {
    ASSERT_TRUE(player.Before(again, error)) << error;
    again.Tick();
    advertSeen |= playbackAdverts.Showing();
    if (again.sceneLoads() == loads)
      playedTime = again.scene()->Find("TimeText")->GetComponent<engine::Text>()->text;
  }
  EXPECT_TRUE(advertSeen) << "the first press met the advert again";
  EXPECT_EQ(ticks, replay.ticks) << "left the race when the window did, not before";
  EXPECT_EQ(again.scene()->name(), "MenuGame");
  EXPECT_EQ(playedTime, timeText);
  EXPECT_EQ(played.GetInt(Keys::ADcount), 4) << "shown once, then one way out counted";
  EXPECT_EQ(played.GetInt(Keys::ADcount), store.GetInt(Keys::ADcount));
}

}  // namespace

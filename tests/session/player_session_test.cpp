// What the player keeps beside the store, without a window: a volume being
// dragged reaches the preferences once it has rested, a sound switch and a
// changed setting in the frame that sees them, and the next session starts
// from them; the online boards follow the ONLINE setting.
#include "session/player_session.h"

#include <gtest/gtest.h>

#include <string>

#include "common/fake_http.h"
#include "common/store_files.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "scenes/scenes.h"
#include "session/session.h"

namespace {

using store_files::ReadBytes;
using store_files::TempDir;

constexpr double kFrame = 1.0 / 60;

// The guide seen: it would cover the menu's sound controls on a first start.
std::string PastTheGuide(const TempDir& d) {
  const std::string storePath = (d.path() / "settings.db").string();
  store_files::WriteBytes(session::PlayerSession::PrefsPathBeside(storePath), "guide_seen=1\n");
  return storePath;
}

struct Menu {
  explicit Menu(const std::string& storePath) : player(storePath, log), steps(game) {
    player.Attach(game, steps);
    RegisterGameScenes(game);
    game.LoadScene("MenuGame");
    Frame();
  }
  // One frame of a front end: its ticks, then what the player keeps.
  void Frame() {
    steps.Advance(kFrame);
    player.Frame(game, kFrame);
    player.SaveIfDue();
  }
  engine::GameObject& Obj(const char* name) { return *game.scene()->Find(name); }

  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::NoAdverts adverts;
  engine::Game game{store, log, adverts, 1};
  session::PlayerSession player;
  session::Session steps;
};

}  // namespace

TEST(sessionPlayer, AVolumeBeingDraggedIsWrittenOnceItRests) {
  TempDir d;
  const std::string storePath = PastTheGuide(d);
  const std::string prefs = session::PlayerSession::PrefsPathBeside(storePath);
  Menu m(storePath);
  auto read = [&] { return ReadBytes(prefs); };
  for (int i = 0; i < 30; ++i) {  // half a second of dragging
    m.game.SetSlider(m.Obj("sound_volume"), 0.2f + 0.01f * static_cast<float>(i));
    m.Frame();
    ASSERT_EQ(read().find("volume="), std::string::npos) << "written mid-drag, frame " << i;
  }
  int restingFrames = 0;
  while (read().find("volume=") == std::string::npos && restingFrames < 120) {
    m.Frame();
    ++restingFrames;
  }
  EXPECT_GE(restingFrames, 29) << "it waits half a second after the last move";
  EXPECT_LE(restingFrames, 32);
  EXPECT_NE(read().find("volume=0.49"), std::string::npos) << read();
}

TEST(sessionPlayer, ASwitchAndASettingAreWrittenAtOnceAndComeBackNextTime) {
  TempDir d;
  const std::string storePath = PastTheGuide(d);
  const std::string prefs = session::PlayerSession::PrefsPathBeside(storePath);
  {
    Menu m(storePath);
    m.game.PressControl(m.Obj("sound_on"));
    m.game.ReleaseControl(m.Obj("sound_on"));
    m.game.playerOptions().mph = true;  // as the settings screen sets it
    for (int i = 0; i < 3; ++i) m.Frame();
    const std::string file = ReadBytes(prefs);
    EXPECT_NE(file.find("sound=0"), std::string::npos) << file;
    EXPECT_NE(file.find("mph=1"), std::string::npos) << file;
    EXPECT_FALSE(m.player.sound().on());
  }
  Menu again(storePath);
  EXPECT_TRUE(again.game.playerOptions().mph);
  EXPECT_FALSE(again.player.sound().on());
  EXPECT_FALSE(again.Obj("sound_on").GetComponent<engine::Toggle>()->isOn())
      << "the menu's switch shows the kept setting";
}

// The boards go with the player's session: ONLINE as the settings screen
// leaves it, the answers polled once a frame, and the browser's "back online"
// sending what waits without sitting out the offline wait.
TEST(sessionPlayer, OnlineAsTheSettingsLeaveItAndWhatWaitsGoesOutWhenTheNetworkIsBack) {
  TempDir d;
  const std::string storePath = PastTheGuide(d);
  store_files::WriteBytes(d.path() / session::Online::kQueueFile, "0-19-near 4.5\n");
  store_files::WriteBytes(d.path() / "online-0-19-near.rec", "a recording");
  fake_http::Transport net;
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::NoAdverts adverts;
  engine::Game game{store, log, adverts, 1};
  session::PlayerSession player(storePath, log, {}, &net);
  session::Session steps(game);
  player.Attach(game, steps);
  RegisterGameScenes(game);
  game.LoadScene("MenuGame");
  auto frame = [&](int n) {
    for (int i = 0; i < n; ++i) {
      steps.Advance(kFrame);
      player.Frame(game, kFrame);
      player.SaveIfDue();
    }
  };
  EXPECT_EQ(game.onlineBoards(), &player.online());  // the leaderboard screen reads these
  frame(3);
  EXPECT_TRUE(net.started.empty()) << "sent with ONLINE off";
  EXPECT_EQ(player.online().waiting(), 1u);

  game.playerOptions().online = true;  // as the settings screen sets it
  frame(1);
  EXPECT_EQ(net.Answer(201, fake_http::DeviceBody(std::string(64, 'b'))).path, "/v1/devices");
  frame(1);
  const session::HttpRequest run = net.Answer(0, "");  // no network
  EXPECT_EQ(run.path, "/v1/runs");
  EXPECT_EQ(run.body, "a recording");
  frame(60);  // a second: the offline wait is longer
  EXPECT_TRUE(net.started.empty());
  player.BackOnline();
  ASSERT_EQ(net.started.size(), 1u);
  EXPECT_EQ(net.started[0].second.path, "/v1/runs");
  net.Answer(201, R"({"run": 5, "et_s": 4.5, "rank": 1})");
  frame(1);
  EXPECT_EQ(player.online().waiting(), 0u);
  EXPECT_NE(ReadBytes(session::PlayerSession::PrefsPathBeside(storePath)).find("online=1"),
            std::string::npos);
}

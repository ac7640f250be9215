// The game's own client (session::Online over libcurl, as the desktop runs
// it) against `dragbike serve` on loopback: a best queued while the server is
// away goes out once it is back, is ranked by the server's own time, shows on
// its board with this device's place, and its ghost comes back as a recording
// that plays to the same time.
#include <csignal>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/replay.h"
#include "platform/curl/curl_transport.h"
#include "server/server_fixture.h"
#include "session/ghost_run.h"
#include "session/online.h"

namespace {

using servertest::Server;
using servertest::TempDir;

// Frames until `done` or ten seconds of them.
template <class Done>
bool FramesUntil(session::Online& online, double& now, Done done) {
  for (int i = 0; i < 1000 && !done(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    now += 0.01;
    online.Frame(now);
  }
  return done();
}

TEST(GameClient, QueuesOfflineSendsOnceBackReadsTheBoardAndRacesTheRecord) {
  TempDir folder, dbDir;
  const std::string recording = servertest::BotRun(0, 0, false, 3);
  ASSERT_FALSE(recording.empty());
  const double et = servertest::ReplayEt(recording, false);
  ASSERT_GT(et, 0);
  const session::BestKey board{0, 0, false};
  double now = 0;

  {
    // No server: the run waits in the folder.
    Server gone(dbDir.path() + "/boards.db");
    const unsigned short port = gone.port();
    gone.Kill(SIGTERM);
    curlnet::CurlTransport away("http://127.0.0.1:" + std::to_string(port));
    session::Online online(folder.path(), &away);
    online.SetEnabled(true, now);
    online.Offer(board, et, recording, now);
    ASSERT_TRUE(FramesUntil(online, now, [&] { return !online.Status().empty(); }));
    EXPECT_EQ(online.waiting(), 1u);
    EXPECT_EQ(online.device().id, 0);  // it never got one
  }

  Server server(dbDir.path() + "/boards.db");
  curlnet::CurlTransport http("http://127.0.0.1:" + std::to_string(server.port()));
  session::Online online(folder.path(), &http);  // the game started again
  EXPECT_EQ(online.waiting(), 1u);
  online.SetEnabled(true, now);  // sends what waits
  ASSERT_TRUE(FramesUntil(online, now, [&] { return online.waiting() == 0; })) << online.Status();
  EXPECT_GT(online.device().id, 0);
  EXPECT_NE(online.Status().find("place 1 on Open 1, 201 m"), std::string::npos) << online.Status();

  online.LoadBoard(0, 0, false);
  using State = engine::OnlineBoard::State;
  ASSERT_TRUE(FramesUntil(online, now, [&] { return online.Board(0, 0, false).state != State::Loading; }));
  const engine::OnlineBoard& view = online.Board(0, 0, false);
  ASSERT_EQ(view.state, State::Loaded) << view.error;
  ASSERT_EQ(view.runs.size(), 1u);
  EXPECT_EQ(view.runs[0].rank, 1);
  EXPECT_NEAR(view.runs[0].et, et, 1e-9);  // the server's own time is the game's
  ASSERT_TRUE(view.me);
  EXPECT_EQ(view.me->name, online.device().name);

  using Ghost = engine::OnlineBoards::Ghost;
  online.FetchGhost(view.runs[0].run);
  ASSERT_TRUE(FramesUntil(online, now, [&] { return online.GhostState(view.runs[0].run) != Ghost::Loading; }));
  ASSERT_EQ(online.GhostState(view.runs[0].run), Ghost::Ready);
  engine::Replay replay;
  GhostRun ghost;
  std::string why;
  ASSERT_TRUE(engine::DecodeReplay(*online.GhostBytes(view.runs[0].run), replay, why)) << why;
  ASSERT_TRUE(ReplayGhost(replay, ghost, why)) << why;
  const std::optional<double> ghostEt = RaceEt(ghost.slip, ghost.far);
  ASSERT_TRUE(ghostEt);
  EXPECT_NEAR(*ghostEt, et, 1e-9);
  EXPECT_FALSE(ghost.track.empty());
}

}  // namespace

namespace {

// A fresh game has written neither its bike nor its gear tools when its first
// race is run: the server races what the game raced (class 0, bike 0, every
// tool read as 0), and ranks the game's own time.
TEST(GameClient, AFreshGamesFirstRaceIsRankedAsTheGameRacedIt) {
  TempDir folder, dbDir;
  engine::Replay replay;
  std::string why;
  ASSERT_TRUE(engine::DecodeReplay(servertest::BotRun(0, 0, false, 5), replay, why)) << why;
  std::erase_if(replay.store, [](const engine::StoredValue& v) {
    return v.key == "HePlayer" || v.key == "XeDangChon0" || v.key.rfind("DragTool", 0) == 0;
  });
  std::string fresh;
  ASSERT_TRUE(engine::EncodeReplay(replay, fresh, why)) << why;
  const double et = servertest::ReplayEt(fresh, false);
  ASSERT_GT(et, 0);

  Server server(dbDir.path() + "/boards.db");
  curlnet::CurlTransport http("http://127.0.0.1:" + std::to_string(server.port()));
  session::Online online(folder.path(), &http);
  double now = 0;
  online.SetEnabled(true, now);
  online.Offer({0, 0, false}, et, fresh, now);
  ASSERT_TRUE(FramesUntil(online, now, [&] { return online.waiting() == 0; })) << online.Status();
  online.LoadBoard(0, 0, false);
  ASSERT_TRUE(FramesUntil(online, now, [&] {
    return online.Board(0, 0, false).state == engine::OnlineBoard::State::Loaded;
  }));
  ASSERT_EQ(online.Board(0, 0, false).runs.size(), 1u) << online.Status();
  EXPECT_NEAR(online.Board(0, 0, false).runs[0].et, et, 1e-9);
}

}  // namespace

namespace {

// NAME on the leaderboard: the client's rename as the server takes it (a
// device made first when there is none), the board showing the new name, and
// a second device refused the same name with the server's own words.
TEST(GameClient, RenamesTheDeviceAndTheBoardShowsTheNewName) {
  TempDir folder, other, dbDir;
  Server server(dbDir.path() + "/boards.db");
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  curlnet::CurlTransport http(base);
  session::Online online(folder.path(), &http);
  using Renaming = engine::OnlineBoards::Renaming;
  double now = 0;
  online.SetEnabled(true, now);
  online.Rename("ACE-7");
  ASSERT_TRUE(FramesUntil(online, now, [&] { return online.RenameState() != Renaming::Sending; }));
  ASSERT_EQ(online.RenameState(), Renaming::Done) << online.Status();
  EXPECT_EQ(online.Name(), "ACE-7");
  EXPECT_GT(online.device().id, 0);

  const std::string recording = servertest::BotRun(0, 0, false, 3);
  online.Offer({0, 0, false}, servertest::ReplayEt(recording, false), recording, now);
  ASSERT_TRUE(FramesUntil(online, now, [&] { return online.waiting() == 0; })) << online.Status();
  online.LoadBoard(0, 0, false);
  ASSERT_TRUE(FramesUntil(online, now, [&] {
    return online.Board(0, 0, false).state == engine::OnlineBoard::State::Loaded;
  }));
  ASSERT_EQ(online.Board(0, 0, false).runs.size(), 1u);
  EXPECT_EQ(online.Board(0, 0, false).runs[0].name, "ACE-7");

  curlnet::CurlTransport http2(base);
  session::Online second(other.path(), &http2);
  second.SetEnabled(true, now);
  second.Rename("ACE-7");
  ASSERT_TRUE(FramesUntil(second, now, [&] { return second.RenameState() != Renaming::Sending; }));
  EXPECT_EQ(second.RenameState(), Renaming::Refused);
  EXPECT_EQ(second.Status().rfind("Name not taken: ", 0), 0u) << second.Status();
  EXPECT_NE(second.Name(), "ACE-7");
}

}  // namespace

// The online client against a transport the test answers by hand: what is
// sent and when, the queue of unsent bests, what each answer of the API does.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/fake_http.h"
#include "session/online.h"

namespace {

using session::BestKey;
using session::HttpRequest;
using session::Online;

// Every test shares this one secret: DeviceBody hands it out, and the tests look for it as the
// bearer of later requests and in what a restart reads back.
const std::string kSecret(64, 'a');

using FakeTransport = fake_http::Transport;

// The answer to a registration. The tests count on it giving device id 17 along with kSecret.
std::string DeviceBody() { return fake_http::DeviceBody(kSecret); }

// Gives each test a directory of its own, named after the test, so that the device and queue files
// of one cannot be read by another. SetUp empties it first because a run that was cut short may
// have left files behind.
class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("online_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // ONLINE on, the device registered, nothing left open.
  void Register(Online& online, FakeTransport& t) {
    online.SetEnabled(true, 0);
    online.Offer(BestKey{0, 19, false}, 4.7, "rec-a", 0);
    // The path check also fixes the order: the device has to be registered before the run can go.
    // ASSERT_EQ needs a function returning void, so this helper cannot hand anything back.
    ASSERT_EQ(t.Answer(201, DeviceBody()).path, "/v1/devices");
    // Frame is what acts on an answer. This one takes up the device and starts the upload of
    // rec-a, so the caller's next Answer is the one to that run.
    online.Frame(0);
  }

  std::filesystem::path dir;
};

TEST_F(OnlineTest, SendsNothingUntilTurnedOnThenRegistersAndSendsTheBest) {
  FakeTransport t;
  Online online(dir.string(), &t);
  EXPECT_FALSE(online.enabled());  // off until the player turns it on
  online.Offer(BestKey{0, 19, false}, 4.7, "recording bytes", 0);
  online.Flush(0);
  online.Frame(1);
  // While the client is off, neither the offer nor Flush nor Frame starts a request, yet the run
  // is kept in the queue.
  EXPECT_TRUE(t.started.empty());
  EXPECT_EQ(online.waiting(), 1u);

  online.SetEnabled(true, 2);
  // Turning it on is enough to start the request, with no Frame in between, because a run is
  // already waiting.
  ASSERT_EQ(t.started.size(), 1u);
  const HttpRequest device = t.Answer(201, DeviceBody());
  EXPECT_EQ(device.method, "POST");
  EXPECT_EQ(device.path, "/v1/devices");
  // A registration cannot carry a bearer, since the secret only arrives with its answer.
  EXPECT_TRUE(device.bearer.empty());
  online.Frame(2);
  EXPECT_EQ(online.device().id, 17);
  ASSERT_EQ(t.started.size(), 1u);
  const HttpRequest run = t.Answer(201, R"({"run": 4711, "board": "0-19-near", "sim": 1, "et_s": 4.66307549, "rank": 3})");
  EXPECT_EQ(run.path, "/v1/runs");
  EXPECT_EQ(run.body, "recording bytes");
  EXPECT_EQ(run.bearer, kSecret);
  online.Frame(3);
  EXPECT_EQ(online.waiting(), 0u);
  // The status shows the server's time and not the 4.7 that was offered: 4.66307549 is cut to
  // three decimals as 4.663.
  EXPECT_EQ(online.Status(), "Sent: 4.663 s, place 3 on Open 20, 201 m");
  EXPECT_TRUE(t.started.empty());
}

TEST_F(OnlineTest, KeepsOnlyTheQuickestUnsentRunOfEachBoardAcrossRestarts) {
  {
    // The queue has to work without a transport. The inner scope ends this client, so the next one
    // can know the runs only from the files in dir.
    Online online(dir.string(), nullptr);
    online.Offer(BestKey{2, 8, false}, 3.6, "first", 0);
    online.Offer(BestKey{2, 8, false}, 3.7, "slower", 0);   // not kept
    online.Offer(BestKey{2, 8, false}, 3.57, "quicker", 0);  // replaces
    online.Offer(BestKey{2, 8, true}, 5.9, "far", 0);        // another board
    EXPECT_EQ(online.waiting(), 2u);
  }
  FakeTransport t;
  Online again(dir.string(), &t);
  EXPECT_EQ(again.waiting(), 2u);
  again.SetEnabled(true, 0);
  t.Answer(201, DeviceBody());
  again.Frame(0);
  std::vector<std::string> bodies;
  for (int i = 0; i < 2; ++i) {
    bodies.push_back(t.Answer(201, R"({"run": 1, "et_s": 3.5, "rank": 1})").body);
    again.Frame(1);
  }
  // Sorted because the order in which the two boards are sent is not part of what is tested.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<std::string>{"far", "quicker"}));
  // The device is kept too: no second registration after a restart.
  Online third(dir.string(), &t);
  // The client before it is still alive here, so the device and the emptied queue must have been
  // written as they changed and not on destruction.
  EXPECT_EQ(third.device().id, 17);
  EXPECT_EQ(third.device().secret, kSecret);
  EXPECT_EQ(third.waiting(), 0u);
}

TEST_F(OnlineTest, WhatIsNotItsOwnInTheFilesOrTheBackupIsPassedOver) {
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  write("online-device.txt", "device 0x11\nsecret " + kSecret + "\nname Rider-7Q4K\n");
  write("online-queue.txt",
        "0-19-near 4.5\n0-19-far 1E5\n../x-1-near 4\n2-8-near -3\n2-8-far 5.25\r\n");
  // Each board with a proper name gets a recording, so a missing file cannot be why one of its
  // queue lines is passed over.
  for (const char* board : {"0-19-near", "0-19-far", "2-8-near", "2-8-far"})
    write(std::string("online-") + board + ".rec", board);
  Online online(dir.string(), nullptr);
  EXPECT_EQ(online.device().id, 0) << "a hex id is no id";
  EXPECT_EQ(online.waiting(), 2u) << "only the lines written as the game writes them";

  struct Case {
    const char* lines;
    long long id;  // 0: the device stays as it was
    const char* name;
  };
  // The name is carried as hex, 5269646572 for Rider. A name that does not read as hex comes back
  // empty but does not cost the player the device, while a bad id or a missing secret does.
  const Case cases[] = {
      {"# online-device 42 SECRET\n# online-name 5269646572\n", 42, "Rider"},
      {"# online-device 42 SECRET\r\n# online-name 5Z\r\n", 42, ""},  // not the name's hex
      {"# online-device -42 SECRET\n", 0, ""},
      {"# online-device 42\n", 0, ""},  // no secret
      {"#online-device 42 SECRET\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // A new client for each case, so that an id taken from one backup cannot pass for the result
    // of the next.
    Online fresh("", nullptr);
    std::string lines = c.lines;
    if (const std::size_t at = lines.find("SECRET"); at != std::string::npos)
      lines.replace(at, 6, kSecret);
    // The setting in front stands for the rest of a backup, which the client has to read past to
    // find its own lines.
    fresh.RestoreFromBackup("HePlayer=1\n" + lines);
    EXPECT_EQ(fresh.device().id, c.id);
    EXPECT_EQ(fresh.device().name, c.name);
  }
}

TEST_F(OnlineTest, EachAnswerToARunKeepsItOrDropsIt) {
  struct Case {
    int status;
    double retryAfter;
    bool kept;         // still waits after the answer
    double resentAt;   // when it goes again (kept only)
  };
  // A wait given by the answer is used as it is; with -1 the client falls back on its own, 5 s
  // after a 500 or no answer and 600 s after a 401.
  const Case cases[] = {
      {201, -1, false, 0}, {200, -1, false, 0}, {202, -1, false, 0},   // taken
      {400, -1, false, 0}, {404, -1, false, 0}, {409, -1, false, 0},   // refused for good
      {413, -1, false, 0}, {422, -1, false, 0},
      {429, 7, true, 7},   {503, 12, true, 12},                          // wait as told
      {500, -1, true, 5},  {0, -1, true, 5},                             // try again later
      {401, -1, true, 600},                                              // tell the player
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // The device and the queue outlive a client on disk. Without a clean directory the next case
    // would start with a device, and Register would not see the registration it expects.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    FakeTransport t;
    Online online(dir.string(), &t);
    Register(online, t);
    t.Answer(c.status, R"({"error": "why"})", c.retryAfter);
    // The wait counts from the Frame that reads the answer, here at 100. A 429 with 7 is still
    // held at 106.5 and goes again at 107.
    online.Frame(100);
    EXPECT_EQ(online.waiting(), c.kept ? 1u : 0u);
    EXPECT_TRUE(t.started.empty());
    if (!c.kept) continue;
    online.Frame(100 + c.resentAt - 0.5);
    EXPECT_TRUE(t.started.empty()) << "sent before its wait was over";
    online.Frame(100 + c.resentAt);
    EXPECT_EQ(t.started.size(), 1u);
  }
}

TEST_F(OnlineTest, RenamesTheDeviceMakingOneFirstAndKeepsTheNameTheServerStored) {
  using Renaming = engine::OnlineBoards::Renaming;
  FakeTransport t;
  {
    Online off(dir.string(), &t);
    off.Rename("ACE-1");
    EXPECT_EQ(off.RenameState(), Renaming::Refused);  // ONLINE is off
    EXPECT_TRUE(t.started.empty());
  }
  Online online(dir.string(), &t);
  online.SetEnabled(true, 0);
  // Quotes and a backslash make the name pass through escaping in the request, unescaping in the
  // answer and the device file, and it must come out unchanged each time.
  online.Rename("ACE \"1\"\\");
  EXPECT_EQ(online.RenameState(), Renaming::Sending);
  EXPECT_EQ(t.Answer(201, DeviceBody()).path, "/v1/devices");  // no device yet
  // The rename is held until there is a device to rename: this Frame takes up the registration and
  // then starts the PUT.
  online.Frame(0);
  const HttpRequest put = t.Answer(200, R"({"device": 17, "name": "ACE \"1\"\\"})");
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.path, "/v1/devices/me/name");
  EXPECT_EQ(put.body, R"({"name": "ACE \"1\"\\"})");
  EXPECT_EQ(put.bearer, kSecret);
  online.Frame(0);
  EXPECT_EQ(online.RenameState(), Renaming::Done);
  EXPECT_EQ(online.Name(), "ACE \"1\"\\");
  EXPECT_TRUE(t.started.empty()) << "one device, one rename";
  Online again(dir.string(), &t);
  EXPECT_EQ(again.Name(), "ACE \"1\"\\") << "kept in the device file";

  struct Case {
    int status;
    const char* body;
    const char* status_line;
  };
  // The server's own error text is shown when there is one. A 200 that does not return the name
  // counts as refused too, since the name kept is the one the server stored.
  const Case refusals[] = {
      {400, R"({"error": "a name is 3 to 16 characters"})",
       "Name not taken: a name is 3 to 16 characters"},
      {409, R"({"error": "another rider's name reads the same"})",
       "Name not taken: another rider's name reads the same"},
      {0, "", "Name not taken: the server cannot be reached"},
      {200, R"({"device": 17})", "Name not taken: the server answered 200"},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.status);
    again.SetEnabled(true, 0);
    again.Rename("ZED");
    t.Answer(c.status, c.body);
    again.Frame(0);
    EXPECT_EQ(again.RenameState(), Renaming::Refused);
    EXPECT_EQ(again.Status(), c.status_line);
    EXPECT_EQ(again.Name(), "ACE \"1\"\\") << "the old name stays";
  }
}

TEST_F(OnlineTest, ReadsTheBoardAndRefusesWhatIsNoBoard) {
  using State = engine::OnlineBoard::State;
  FakeTransport t;
  Online online("", &t);
  online.LoadBoard(0, 19, true);
  // Asking while the client is off fails at once instead of staying in Loading, as no answer would
  // ever come.
  EXPECT_EQ(online.Board(0, 19, true).state, State::Failed);  // ONLINE is off
  EXPECT_TRUE(t.started.empty());
  online.SetEnabled(true, 0);
  online.LoadBoard(0, 19, true);
  EXPECT_EQ(online.Board(0, 19, true).state, State::Loading);
  const HttpRequest r = t.Answer(
      200, R"({"board": "0-19-far", "sim": 1,
      "runs": [{"rank": 1, "name": "Z\u00fcri \ud83d\ude80 \"Q\"", "et_s": 8.25, "run": 12},
               {"rank": 2, "name": "Rider-7Q4K", "et_s": 8.5, "run": 4711}],
      "me": {"rank": 2, "name": "Rider-7Q4K", "et_s": 8.5, "run": 4711}, "around": [], "new": {}})");
  EXPECT_EQ(r.path, "/v1/boards/0/19/far?limit=10");
  online.Frame(0);
  const engine::OnlineBoard& view = online.Board(0, 19, true);
  ASSERT_EQ(view.state, State::Loaded);
  ASSERT_EQ(view.runs.size(), 2u);
  // JSON escapes come out as UTF-8: 00fc becomes the two bytes c3 bc, and the surrogate pair d83d
  // de80 becomes the four bytes f0 9f 9a 80.
  EXPECT_EQ(view.runs[0].name, "Z\xc3\xbc" "ri \xf0\x9f\x9a\x80 \"Q\"");
  EXPECT_EQ(view.runs[0].run, 12);
  ASSERT_TRUE(view.me);
  EXPECT_EQ(view.me->rank, 2);
  EXPECT_EQ(online.Board(0, 19, false).state, State::None);  // another board

  // All of these arrive with status 200, so only reading the body can turn them down: nothing at
  // all, text cut short, half a surrogate pair, a trailing comma, and a number too large for a
  // double.
  const char* broken[] = {"", "{", R"({"runs": [)", R"({"runs": "\ud800"})", "[1,]",
                          R"({"runs": [{"rank": 1e999}]})"};
  for (const char* body : broken) {
    // The board was loaded before, so this also checks that it is asked for again and that a bad
    // answer replaces the Loaded state.
    online.LoadBoard(0, 19, true);
    t.Answer(200, body);
    online.Frame(0);
    EXPECT_EQ(online.Board(0, 19, true).state, State::Failed) << body;
  }
}

TEST_F(OnlineTest, FetchesARecordsGhost) {
  using Ghost = engine::OnlineBoards::Ghost;
  FakeTransport t;
  Online online("", &t);
  long long handed = 0;
  online.SetOnGhost([&](long long run, const std::string&) { handed = run; });
  online.SetEnabled(true, 0);
  online.FetchGhost(12);
  EXPECT_EQ(online.GhostState(12), Ghost::Loading);
  EXPECT_EQ(t.Answer(200, "dragbike replay 1\n...").path, "/v1/runs/12/ghost");
  online.Frame(0);
  EXPECT_EQ(online.GhostState(12), Ghost::Ready);
  // The callback has run by the time Frame returns, and the bytes stay available from the client
  // afterwards.
  EXPECT_EQ(handed, 12);
  ASSERT_NE(online.GhostBytes(12), nullptr);
  EXPECT_EQ(*online.GhostBytes(12), "dragbike replay 1\n...");
  online.FetchGhost(13);
  t.Answer(404, R"({"error": "no such run"})");
  online.Frame(0);
  // A failed fetch leaves a null pointer and not the error body, so callers must check before they
  // dereference.
  EXPECT_EQ(online.GhostBytes(13), nullptr);
  EXPECT_EQ(online.GhostState(13), Ghost::Failed);
}

}  // namespace

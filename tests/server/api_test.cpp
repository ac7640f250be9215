// The HTTP API of `dragbike serve`, against SQLite and against PostgreSQL:
// devices, submissions raced again, boards, ghosts, names and the refusals.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/replay.h"
#include "server/server_fixture.h"

namespace {

using nlohmann::json;
using namespace servertest;

// Parsing runs with exceptions off, so a body that is not JSON comes back as a discarded value
// instead of throwing. The hostile upload test relies on this when it checks is_discarded() before
// looking for the error field.
json Body(const HttpResult& r) { return json::parse(r.body, nullptr, false); }

// Decodes the recording, changes only its seed and encodes it again, so the result is a
// well-formed recording with the same inputs but different bytes. The checks are EXPECT and not
// ASSERT because the function returns a value, and ASSERT works only in functions returning void.
std::string WithSeed(const std::string& recording, std::uint64_t seed) {
  engine::Replay r;
  std::string error, out;
  EXPECT_TRUE(engine::DecodeReplay(recording, r, error)) << error;
  r.seed = seed;
  EXPECT_TRUE(engine::EncodeReplay(r, out, error));
  return out;
}

// Each test runs once per backend, the parameter being the backend's name. The server starts on
// the first call of port(), so a test that wants the rate limits on must call Start(true) before
// anything that asks for the port, NewDevice(port()) included.
class Api : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "postgres") {
      // Skipping in SetUp returns at once and keeps the test body from running, so no test sees an
      // empty db_ when PostgreSQL is absent.
      if (PgCluster::Get().Uri().empty()) GTEST_SKIP() << "PostgreSQL is not installed";
      db_ = PgCluster::Get().NewDatabase();
    } else {
      db_ = dir_.path() + "/boards.db";
    }
  }
  // The rate limits are off but where a test is about them: every test's
  // devices come from one address.
  void Start(bool limits = false) {
    // emplace destroys a server already held before it builds the new one, so the fixture has at
    // most one running.
    server_.emplace(db_, std::vector<std::string>{"--verifiers", "2", "--rate-limits",
                                                  limits ? "on" : "off"});
  }
  unsigned short port() {
    if (!server_) Start();
    return server_->port();
  }
  // The recording goes up as the raw request body, and the device is known by its secret alone.
  // The id and name in TestDevice are not sent, which lets a test pass a made-up device that has
  // only a secret.
  HttpResult Submit(const TestDevice& d, const std::string& recording) {
    return Http(port(), "POST", "/v1/runs", recording, d.secret);
  }

  // Members are destroyed in reverse order, so the server goes first and the directory holding its
  // SQLite file last. Keep server_ declared after dir_.
  TempDir dir_;
  std::string db_;
  std::optional<Server> server_;
};

TEST_P(Api, ADeviceGetsASecretAndAGeneratedNameAndIsKnownByIt) {
  const TestDevice d = NewDevice(port());
  ASSERT_GT(d.id, 0);
  EXPECT_EQ(d.secret.size(), 64u);
  EXPECT_EQ(d.secret.find_first_not_of("0123456789abcdef"), std::string::npos);
  // rfind with position 0 can match only at the start, so this is a prefix test. "Rider-" is 6
  // characters, which leaves 4 generated ones to make 10.
  EXPECT_TRUE(d.name.rfind("Rider-", 0) == 0 && d.name.size() == 10) << d.name;
  const HttpResult me = Http(port(), "GET", "/v1/devices/me", {}, d.secret);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(Body(me)["device"], d.id);
  EXPECT_EQ(Body(me)["name"], d.name);
  const TestDevice other = NewDevice(port());
  EXPECT_NE(other.secret, d.secret);
  EXPECT_NE(other.id, d.id);
}

TEST_P(Api, ASubmittedRunIsRacedAgainRankedAndItsGhostPlaysToTheSameTime) {
  // The first three arguments select the board: 0, 19 and false give "0-19-near", just as 1, 2 and
  // true give "1-2-far" further down. The fourth is the seed.
  const std::string run = BotRun(0, 19, false, 3);
  const TestDevice d = NewDevice(port());
  const HttpResult r = Submit(d, run);
  ASSERT_EQ(r.status, 201) << r.body;
  const json j = Body(r);
  EXPECT_EQ(j["board"], "0-19-near");
  EXPECT_EQ(j["rank"], 1);
  EXPECT_EQ(j["sim"], 1);
  const double et = j["et_s"].get<double>();
  EXPECT_GT(et, 3.0);
  EXPECT_LT(et, 10.0);

  // The same run again is the same run: its first answer, not a second entry.
  const HttpResult again = Submit(d, run);
  EXPECT_EQ(again.status, 200);
  // The whole answer is compared, so the run number, rank and time must all be the ones given the
  // first time.
  EXPECT_EQ(Body(again), j);

  const HttpResult ghost = Http(port(), "GET", "/v1/runs/" + std::to_string(j["run"].get<int>()) + "/ghost");
  ASSERT_EQ(ghost.status, 200);
  EXPECT_NEAR(ReplayEt(ghost.body, false), et, 1e-9);  // replay prints ten digits

  const HttpResult board = Http(port(), "GET", "/v1/boards/0/19/near");
  ASSERT_EQ(board.status, 200);
  const json b = Body(board);
  ASSERT_EQ(b["runs"].size(), 1u);
  EXPECT_EQ(b["runs"][0]["run"], j["run"]);
  EXPECT_EQ(b["runs"][0]["name"], d.name);
  EXPECT_EQ(b["runs"][0]["et_s"].get<double>(), et);
  // This request carried no secret, so the board has no device to report as "me".
  EXPECT_TRUE(b["me"].is_null());
}

// A recording made well into a session (its clock stepped on by the menus)
// is raced from clock 0 as every other.
TEST_P(Api, ARunRecordedLaterInASessionIsRacedFromClockZero) {
  const std::string run = BotRun(1, 2, true, 7);
  engine::Replay r;
  std::string error, later;
  ASSERT_TRUE(engine::DecodeReplay(run, r, error)) << error;
  // The clock is stepped tick by tick and its state copied whole, so its fields agree with each
  // other. A clock set by hand to a value between ticks is among the uploads refused with 422
  // below.
  engine::Time clock;
  for (int i = 0; i < 12345; ++i) clock.Advance();
  r.clock = clock.GetState();
  r.seed = 77;
  ASSERT_TRUE(engine::EncodeReplay(r, later, error));
  const HttpResult a = Submit(NewDevice(port()), run), b = Submit(NewDevice(port()), later);
  ASSERT_EQ(a.status, 201) << a.body;
  ASSERT_EQ(b.status, 201) << b.body;
  EXPECT_EQ(Body(a)["board"], "1-2-far");
  EXPECT_EQ(Body(a)["et_s"], Body(b)["et_s"]);
}

TEST_P(Api, BoardsRankEachDevicesBestQuickestFirstAndTiesGoToTheEarlierReceipt) {
  // Four bot runs of one bike and line, their times told apart by the server.
  std::vector<std::pair<double, std::string>> runs;
  // The time starts at 0 and is filled in from the server's answer. The last argument runs from
  // 0.6 for seed 1 to 0.9 for seed 4.
  for (int seed = 1; seed <= 4; ++seed) runs.push_back({0, BotRun(2, 3, false, seed, 0.5 + 0.1 * seed)});
  std::vector<TestDevice> devices;
  for (auto& [et, rec] : runs) {
    devices.push_back(NewDevice(port()));
    const HttpResult r = Submit(devices.back(), rec);
    ASSERT_EQ(r.status, 201) << r.body;
    // et is a reference into runs, so this stores the server's time for the searches for the
    // slowest and fastest run at the end of the test.
    et = Body(r)["et_s"].get<double>();
  }
  // A copy of the first run under another seed line races to the same time:
  // a later device's copy ranks behind the original.
  const TestDevice copier = NewDevice(port());
  // The new seed makes this a recording of its own. Another device's run sent as it stands is
  // refused with 409, as the hostile upload cases expect.
  const HttpResult copy = Submit(copier, WithSeed(runs[0].second, 999));
  ASSERT_EQ(copy.status, 201) << copy.body;
  EXPECT_EQ(Body(copy)["et_s"].get<double>(), runs[0].first);

  const HttpResult board = Http(port(), "GET", "/v1/boards/2/3/near?limit=100", {}, copier.secret);
  ASSERT_EQ(board.status, 200);
  const json b = Body(board);
  ASSERT_EQ(b["runs"].size(), 5u);
  // Ranks run from 1 to 5 with no number shared, even though the copy and its original have equal
  // times.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(b["runs"][i]["rank"], i + 1);
  for (std::size_t i = 1; i < 5; ++i)
    EXPECT_LE(b["runs"][i - 1]["et_s"].get<double>(), b["runs"][i]["et_s"].get<double>());
  std::size_t original = 0, copied = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    if (b["runs"][i]["name"] == devices[0].name) original = i;
    if (b["runs"][i]["name"] == copier.name) copied = i;
  }
  // The copy was received last, so it follows every run of equal time. It lands directly behind
  // the original only while none of the other three bot runs ties with the first.
  EXPECT_EQ(copied, original + 1);
  EXPECT_EQ(b["me"]["rank"], copied + 1);
  EXPECT_EQ(b["me"]["name"], copier.name);
  // Two either side of me, and me.
  ASSERT_FALSE(b["around"].empty());
  // copied is an index from 0 and rank counts from 1, hence the extra 1. With copied at 2 the
  // device's rank is 3, and ranks 1 to 5 may appear.
  for (const auto& e : b["around"])
    EXPECT_LE(std::abs(e["rank"].get<int>() - static_cast<int>(copied) - 1), 2);

  // A slower run from the record holder is kept but leaves the board as it was.
  const std::size_t slowest = static_cast<std::size_t>(
      std::max_element(runs.begin(), runs.end()) - runs.begin());
  // Pairs compare by time first and by recording only on equal times, so these searches order the
  // runs by the server's times.
  const std::size_t fastest = static_cast<std::size_t>(
      std::min_element(runs.begin(), runs.end()) - runs.begin());
  if (slowest != fastest) {
    // The fastest device sends the slowest run's inputs under a fresh seed, so it is a new run and
    // not another device's. It is accepted with 201, but its rank is null because the device
    // already has a better time.
    const HttpResult slow = Submit(devices[fastest], WithSeed(runs[slowest].second, 4242));
    ASSERT_EQ(slow.status, 201) << slow.body;
    EXPECT_TRUE(Body(slow)["rank"].is_null());
    EXPECT_EQ(Body(Http(port(), "GET", "/v1/boards/2/3/near?limit=100"))["runs"], b["runs"]);
  }
  EXPECT_EQ(Http(port(), "GET", "/v1/boards/2/3/near?limit=2").status, 200);
  EXPECT_EQ(Body(Http(port(), "GET", "/v1/boards/2/3/near?limit=2"))["runs"].size(), 2u);
}

// Every hostile upload is refused with its status and a reason, and leaves no run.
TEST_P(Api, HostileUploadsAreRefusedEachWithItsStatus) {
  const std::string honest = BotRun(0, 19, false, 5);
  engine::Replay base;
  std::string error;
  ASSERT_TRUE(engine::DecodeReplay(honest, base, error)) << error;
  // Every case starts from a fresh copy of the honest run, so changes do not pile up. As the
  // encoding is valid again, a 422 must come from what the recording says and not from damage to
  // it.
  auto edited = [&](auto&& change) {
    engine::Replay r = base;
    change(r);
    std::string out, why;
    EXPECT_TRUE(engine::EncodeReplay(r, out, why)) << why;
    return out;  // with its checksum made anew, as anyone can
  };
  std::string damaged = honest;
  // Flips the lowest bit of a byte just before this key and leaves the checksum as it was. The key
  // must occur in the recording, or find() returns npos and the index is out of range.
  damaged[damaged.find("DelayDeBa") - 3] ^= 1;

  const TestDevice d = NewDevice(port());
  // The owner's honest run gives the board one entry to begin with, and its ghost is itself a
  // recording that another device can try to submit as its own.
  const TestDevice owner = NewDevice(port());
  const HttpResult owned = Submit(owner, BotRun(0, 19, false, 6));
  ASSERT_EQ(owned.status, 201);
  const HttpResult stolenGhost =
      Http(port(), "GET", "/v1/runs/" + std::to_string(Body(owned)["run"].get<int>()) + "/ghost");
  ASSERT_EQ(stolenGhost.status, 200);

  struct Case {
    const char* what;
    std::string body;
    int status;
    std::string secret;
  };
  // 400 is for bodies that do not decode, 422 for recordings that decode but are not acceptable.
  // The limits are passed narrowly: 120 * 3600 + 1 is 432001 ticks, and the event loop stops at
  // 513. The unfinished run also drops its events after tick 400, so that no event lies beyond its
  // end.
  const std::vector<Case> cases = {
      {"bike numbers raised, checksum recomputed",
       edited([](engine::Replay& r) {
         for (auto& e : r.store)
           if (e.key == "GiaTocSo1") e.f *= 1.5f;
       }),
       422, d.secret},
      {"another tick length", edited([](engine::Replay& r) { r.tick = 0.001; }), 422, d.secret},
      {"a clock moved off its ticks", edited([](engine::Replay& r) { r.clock.time = r.clock.unscaledTime = 0.004; }), 422, d.secret},
      {"a slowed clock", edited([](engine::Replay& r) { r.clock.scale = 0.5f; }), 422, d.secret},
      {"ticks past the cap", edited([](engine::Replay& r) { r.ticks = 120LL * 3600 + 1; }), 422, d.secret},
      {"events past the cap",
       edited([](engine::Replay& r) {
         while (r.events.size() <= 512) r.events.push_back(r.events.back());
       }),
       422, d.secret},
      {"a false start", Race("--player 0:19 --mode solo --inputs " DRAGBIKE_SOURCE_DIR
                             "/tests/server/false_start.txt"),
       422, d.secret},
      {"an unfinished run", edited([](engine::Replay& r) { r.ticks = 400; std::erase_if(r.events, [](auto& e) { return e.tick > 400; }); }), 422, d.secret},
      {"a race against the opponent, not solo", Race("--player 0:19 --mode race --bot 0.9"), 422, d.secret},
      {"a bike the game does not have", edited([](engine::Replay& r) {
         for (auto& e : r.store)
           if (e.key == "XeDangChon0") e.i = 999;
       }), 422, d.secret},
      {"not a recording", "hello", 400, d.secret},
      {"a damaged recording", damaged, 400, d.secret},
      {"a body over 16 KiB", honest + std::string(17 * 1024, ' '), 413, d.secret},
      {"no authorisation", honest, 401, ""},
      {"a secret no device has", honest, 401, std::string(64, 'a')},
      {"another device's run", stolenGhost.body, 409, d.secret},
  };
  for (const Case& c : cases) {
    const HttpResult r = Submit({0, c.secret, ""}, c.body);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    // A refusal must be JSON with a non-empty error text. is_discarded() is tested first so that a
    // body that failed to parse is reported as a failure with its text.
    const json j = Body(r);
    EXPECT_TRUE(!j.is_discarded() && j.contains("error") && !j["error"].get<std::string>().empty())
        << c.what << ": " << r.body;
  }
  // Only the owner's run may be on the board, so none of the refused uploads left an entry.
  const json b = Body(Http(port(), "GET", "/v1/boards/0/19/near?limit=100"));
  ASSERT_EQ(b["runs"].size(), 1u);
  EXPECT_EQ(b["runs"][0]["name"], owner.name);
}

// A run quicker than the board's best possible run is kept for review, not
// ranked. Best play's own run is the quickest the search finds and ranks;
// a launch the search does not try comes in under it and is held.
TEST_P(Api, ARunQuickerThanTheBoardsBestPossibleIsHeldAndListedForReview) {
  // The string ends in the inputs directory, so adding a file name completes the command. Both
  // runs share bike, distance, seed and tuning and differ only in their inputs.
  const std::string race = "--player 2:8 --distance near --mode solo --seed 2 --tuning 0.5 --inputs " +
                           std::string(DRAGBIKE_SOURCE_DIR) + "/tests/server/";
  const TestDevice a = NewDevice(port()), b = NewDevice(port());
  const HttpResult best = Submit(a, Race(race + "best_play_2_8_near.txt"));
  ASSERT_EQ(best.status, 201) << best.body;
  EXPECT_EQ(Body(best)["rank"], 1);
  const std::string quicker = Race(race + "two_press_launch.txt");
  const HttpResult held = Submit(b, quicker);
  ASSERT_EQ(held.status, 202) << "best play now finds this run, or the bound is not this run's: "
                              << held.body;
  const json h = Body(held);
  EXPECT_EQ(h["held"], "review");
  EXPECT_TRUE(h["rank"].is_null());
  // The held run has to be quicker by more than half a thousandth of a second, so a mere rounding
  // difference does not pass.
  EXPECT_LT(h["et_s"].get<double>(), Body(best)["et_s"].get<double>() - 0.0005);
  EXPECT_EQ(Submit(b, quicker).status, 202) << "sent again, it is still held";

  const std::string id = std::to_string(h["run"].get<long long>());
  const json board = Body(Http(port(), "GET", "/v1/boards/2/8/near", {}, b.secret));
  ASSERT_EQ(board["runs"].size(), 1u);
  EXPECT_EQ(board["runs"][0]["name"], a.name);
  // The request carries b's secret, yet "me" is null because b's only run is held and holds no
  // rank.
  EXPECT_TRUE(board["me"].is_null());
  // While it is held, the run and its ghost answer 404, the same as a run number that does not
  // exist.
  EXPECT_EQ(Http(port(), "GET", "/v1/runs/" + id).status, 404);
  EXPECT_EQ(Http(port(), "GET", "/v1/runs/" + id + "/ghost").status, 404);
  const std::string review = Dragbike("admin --db " + db_ + " review");
  EXPECT_NE(review.find(b.name + " run " + id + ": quicker than the board's best possible run"),
            std::string::npos)
      << review;
  // Found honest on review, it is ranked after all.
  EXPECT_EQ(Dragbike("admin --db " + db_ + " approve " + id), "run " + id + " ranked\n");
  const json after = Body(Http(port(), "GET", "/v1/boards/2/8/near"));
  ASSERT_EQ(after["runs"].size(), 2u);
  EXPECT_EQ(after["runs"][0]["run"], h["run"]);
}

TEST_P(Api, ADeviceRenamesOnlyItselfToANameNoOneElseSeemsToHold) {
  const TestDevice a = NewDevice(port()), b = NewDevice(port());
  // dump() escapes the name, so quotes and braces in it arrive as part of the string. That is how
  // {"a":1} can be sent as a name below.
  auto rename = [&](const TestDevice& d, const std::string& name) {
    return Http(port(), "PUT", "/v1/devices/me/name", json{{"name", name}}.dump(), d.secret);
  };
  const HttpResult ok = rename(a, "\xEF\xBC\xB3peedy");  // a full-width S, normalised
  ASSERT_EQ(ok.status, 200) << ok.body;
  EXPECT_EQ(Body(ok)["name"], "Speedy");
  EXPECT_EQ(Body(Http(port(), "GET", "/v1/devices/me", {}, a.secret))["name"], "Speedy");
  // The same look, by case or by a Cyrillic e, is taken.
  EXPECT_EQ(rename(b, "speedy").status, 409);
  EXPECT_EQ(rename(b, "SPEEDY").status, 409);
  // The literal is split before "dy" because a hex escape takes in every hex digit that follows,
  // and d is one. The answer is 400 and not 409: the name is refused in itself, not for being
  // taken.
  EXPECT_EQ(rename(b, "Sp\xD0\xB5\xD0\xB5" "dy").status, 400);  // mixed scripts
  // After the refused renames b still has the name it was generated with.
  EXPECT_EQ(Body(Http(port(), "GET", "/v1/devices/me", {}, b.secret))["name"], b.name);
  EXPECT_EQ(rename(b, "{\"a\":1}").status, 200);  // a name that happens to look like JSON is a name
  EXPECT_EQ(Http(port(), "PUT", "/v1/devices/me/name", "not json", b.secret).status, 400);
  EXPECT_EQ(Http(port(), "PUT", "/v1/devices/me/name", json{{"name", "Hacker"}}.dump()).status, 401);
  // 2000 bytes is far below the 16 KiB allowed for a recording, so the name route has a smaller
  // limit of its own.
  EXPECT_EQ(Http(port(), "PUT", "/v1/devices/me/name", std::string(2000, ' '), b.secret).status, 413);
}

TEST_P(Api, UnknownRoutesBoardsAndRunsAreNamedNotFound) {
  // An unknown path, class, bike, distance or run gives 404, a known path with the wrong method
  // 405, and a limit outside 1 to 100 gives 400. A board that exists but has no runs still answers
  // 200.
  const struct {
    const char *method, *target;
    int status;
  } cases[] = {
      {"GET", "/v1/health", 200},          {"GET", "/v2/health", 404},
      {"GET", "/v1/boards/4/0/near", 404}, {"GET", "/v1/boards/0/999/near", 404},
      {"GET", "/v1/boards/0/0/mid", 404},  {"GET", "/v1/boards/0/0/near?limit=0", 400},
      {"GET", "/v1/boards/0/0/near?limit=101", 400}, {"GET", "/v1/boards/0/0/far", 200},
      {"GET", "/v1/runs/12345", 404},      {"GET", "/v1/runs/12345/ghost", 404},
      {"GET", "/v1/runs/x", 404},          {"DELETE", "/v1/runs/1", 405},
      {"GET", "/v1/runs", 405},            {"GET", "/v1/devices", 405},
  };
  for (const auto& c : cases) {
    const HttpResult r = Http(port(), c.method, c.target);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.target << ": " << r.body;
    if (c.status >= 400) {
      EXPECT_TRUE(Body(r).contains("error")) << c.target;
    }
  }
}

TEST_P(Api, SubmissionsPastTheDevicesBurstAreAnswered429WithRetryAfter) {
  // This must come before the first port() call, which would otherwise start a server with the
  // limits off.
  Start(true);
  const TestDevice d = NewDevice(port());
  int refused = 0, limited = 0;
  HttpResult last;
  // One more than the burst of 20. The loop has to finish before a token comes back, or the last
  // submission would be let through as well.
  for (int i = 0; i < 21; ++i) {
    last = Submit(d, "not a recording " + std::to_string(i));
    (last.status == 429 ? limited : refused) += 1;
  }
  EXPECT_EQ(refused, 20);  // the burst, each refused for what it is
  EXPECT_EQ(limited, 1);
  // Checks that the limited answer was the final one, so the Retry-After values below belong to
  // it.
  EXPECT_EQ(last.status, 429);
  EXPECT_GE(last.retryAfter, 1);
  EXPECT_LE(last.retryAfter, 6);  // one token comes back every 6 s
  // Another device from the same address is not held back by it.
  EXPECT_EQ(Submit(NewDevice(port()), "not a recording").status, 400);
}

TEST_P(Api, NewDevicesPastAFewAnHourFromOneAddressAre429) {
  Start(true);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Http(port(), "POST", "/v1/devices").status, 201) << i;
  const HttpResult r = Http(port(), "POST", "/v1/devices");
  EXPECT_EQ(r.status, 429);
  // The wait is over a minute, unlike the few seconds after a submission burst, because this limit
  // is counted by the hour.
  EXPECT_GT(r.retryAfter, 60);
}

// The lambda names each instance after its backend, so a failure reads as sqlite or postgres and
// not as an index. Such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, Api, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

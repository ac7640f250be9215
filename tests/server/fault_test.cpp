// The boards under faults, on PostgreSQL: servers and the database killed
// mid-submission, and two servers on one database.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "engine/replay.h"
#include "server/server_fixture.h"
#include "server/sql.h"

namespace {

using nlohmann::json;
using namespace servertest;

std::string Reseeded(const std::string& recording, std::uint64_t seed) {
  engine::Replay r;
  std::string error, out;
  EXPECT_TRUE(engine::DecodeReplay(recording, r, error)) << error;
  r.seed = seed;
  EXPECT_TRUE(engine::EncodeReplay(r, out, error));
  return out;
}

// The cluster's backends (children of the postmaster), by /proc.
std::vector<pid_t> Backends(pid_t postmaster) {
  std::vector<pid_t> out;
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == postmaster)
      out.push_back(static_cast<pid_t>(std::atol(name.c_str())));
  }
  return out;
}

bool Acknowledged(int status) { return status == 201 || status == 200; }

// A server on a database that may be restarting: tried until it listens.
std::unique_ptr<Server> StartServer(const std::string& db, const std::vector<std::string>& args) {
  std::string last;
  for (int attempt = 0; attempt < 20; ++attempt) {
    try {
      return std::make_unique<Server>(db, args);
    } catch (const std::exception& e) {
      last = e.what();
    }
  }
  ADD_FAILURE() << "the server would not start again: " << last;
  return nullptr;
}

TEST(Faults, EveryAcknowledgedRunIsOnTheBoardAfterKillsOfServerAndDatabase) {
  PgCluster& pg = PgCluster::Get();
  if (pg.Uri().empty()) GTEST_SKIP() << "PostgreSQL is not installed";
  const std::string db = pg.NewDatabase();
  const int kills = std::getenv("DRAGBIKE_LONG") && std::string(std::getenv("DRAGBIKE_LONG")) == "1" ? 600 : 110;
  const std::vector<std::string> args = {"--verifiers", "2", "--rate-limits", "off"};

  auto server = std::make_unique<Server>(db, args);
  std::atomic<unsigned short> port{server->port()};
  // One device per run, so each acknowledged run is its device's best. The
  // client goes on until the kills are done.
  const std::string base[3] = {BotRun(0, 19, false, 1), BotRun(2, 3, false, 2), BotRun(1, 7, true, 3)};
  std::atomic<bool> done{false}, abandon{false};
  std::mutex m;
  std::map<long long, int> acked;  // run id -> index
  std::atomic<int> ackedCount{0};
  int sent = 0, unacked = 0;
  std::thread client([&] {
    for (int i = 0; !done && !abandon; ++i) {
      TestDevice d;
      for (int attempt = 0; attempt < 400 && d.secret.empty() && !abandon; ++attempt) {
        d = NewDevice(port);
        if (d.secret.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      const std::string body = Reseeded(base[i % 3], 1000 + static_cast<std::uint64_t>(i));
      bool ok = false;
      ++sent;
      // Until it is acknowledged: the answer lost to a kill is sent again.
      for (int attempt = 0; attempt < 400 && !ok && !abandon; ++attempt) {
        const HttpResult r = Http(port, "POST", "/v1/runs", body, d.secret);
        if (Acknowledged(r.status)) {
          const json j = json::parse(r.body, nullptr, false);
          std::lock_guard lock(m);
          acked[j["run"].get<long long>()] = i;
          ++ackedCount;
          ok = true;
        } else {
          EXPECT_TRUE(r.status == 0 || r.status == 503) << r.status << " " << r.body;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      }
      if (!ok) ++unacked;
    }
  });

  std::mt19937 rng(25);
  int serverKills = 0, databaseKills = 0;
  for (int k = 0; k < kills; ++k) {
    // Every tenth kill waits until a run got through the server as it is:
    // where starting a server and its workers is slow (the sanitizers, a
    // loaded machine) kills every few milliseconds would leave none up long
    // enough to race a run, and the client would give up, not the server.
    if (k % 10 == 0) {
      const int seen = ackedCount;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (ackedCount == seen && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (ackedCount == seen) {
        ADD_FAILURE() << "no run acknowledged in a minute with the server up";
        abandon = true;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 25));
    if (k % 2 == 0) {
      server->Kill(SIGKILL);
      server = StartServer(db, args);
      if (!server) {
        abandon = true;
        break;
      }
      port = server->port();
      ++serverKills;
    } else if (k % 10 == 9) {
      // The whole cluster at once, as a crash of its machine's processes would.
      const pid_t pm = pg.Postmaster();
      std::vector<pid_t> all = Backends(pm);
      all.push_back(pm);
      for (pid_t p : all) ::kill(p, SIGKILL);
      for (int t = 0; t < 100; ++t) {
        bool gone = true;
        for (pid_t p : all) gone = gone && ::kill(p, 0) != 0;
        if (gone) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      for (int t = 0; t < 10 && Backends(pg.Postmaster()).empty(); ++t) pg.Restart();
      ++databaseKills;
    } else {
      const auto backends = Backends(pg.Postmaster());
      if (!backends.empty()) ::kill(backends[rng() % backends.size()], SIGKILL);
      ++databaseKills;
    }
  }
  done = true;
  client.join();
  ASSERT_TRUE(server);
  EXPECT_EQ(unacked, 0);
  std::printf("faults: %d server kills, %d database kills, %zu runs acknowledged\n", serverKills,
              databaseKills, acked.size());
  EXPECT_GE(serverKills + databaseKills, 100) << "the client finished before enough kills";

  // Every acknowledged run is there, on its board, and nothing else is.
  for (int t = 0; t < 100 && Http(port, "GET", "/v1/health").status != 200; ++t)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto sql = server::OpenSql(db);
  EXPECT_EQ(server::AsInt(sql->Query("SELECT COUNT(*) FROM runs", {}).at(0).at(0)),
            static_cast<std::int64_t>(acked.size()));
  EXPECT_EQ(server::AsInt(sql->Query("SELECT COUNT(*) FROM bests", {}).at(0).at(0)),
            static_cast<std::int64_t>(acked.size()));
  EXPECT_EQ(server::AsInt(sql->Query("SELECT COALESCE(SUM(n), 0) FROM rank_counts", {}).at(0).at(0)),
            static_cast<std::int64_t>(acked.size()));
  EXPECT_EQ(acked.size(), static_cast<std::size_t>(sent));
  for (const auto& [run, i] : acked) {
    const HttpResult r = Http(port, "GET", "/v1/runs/" + std::to_string(run));
    ASSERT_EQ(r.status, 200) << run;
    EXPECT_FALSE(json::parse(r.body)["rank"].is_null()) << run;
  }
  sql.reset();
  server.reset();
}

// The database ends every connection (a restart, an operator's terminate):
// each server worker finds out at its next query, which must cost the
// client nothing while the database is there again.
TEST(Faults, ConnectionsTheDatabaseEndedCostTheClientsNothing) {
  PgCluster& pg = PgCluster::Get();
  if (pg.Uri().empty()) GTEST_SKIP() << "PostgreSQL is not installed";
  const std::string db = pg.NewDatabase();
  Server s(db, {"--verifiers", "2", "--rate-limits", "off"});
  const std::string run = BotRun(0, 19, false, 8);
  auto useEveryWorker = [&] {
    std::vector<std::thread> readers;
    for (int t = 0; t < 16; ++t)
      readers.emplace_back([&] { Http(s.port(), "GET", "/v1/boards/0/19/near"); });
    for (auto& t : readers) t.join();
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    useEveryWorker();
    const TestDevice d = NewDevice(s.port());
    ASSERT_EQ(Http(s.port(), "POST", "/v1/runs", Reseeded(run, 50 + round), d.secret).status, 201);
    auto sql = server::OpenSql(db);
    const auto ended = sql->Query(
        "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
        "WHERE datname = current_database() AND pid <> pg_backend_pid()", {});
    ASSERT_GE(server::AsInt(ended.at(0).at(0)), 2) << "the server's connections were ended";
    for (int i = 0; i < 16; ++i) {
      const HttpResult r = Http(s.port(), "GET", "/v1/boards/0/19/near");
      EXPECT_EQ(r.status, 200) << i << ": " << r.body;
    }
    const HttpResult again = Http(s.port(), "POST", "/v1/runs", Reseeded(run, 90 + round), d.secret);
    EXPECT_TRUE(Acknowledged(again.status)) << again.status << " " << again.body;
  }
}

TEST(Faults, TwoServersOnOneDatabaseServeTheSameBoardsWhileBothTakeRuns) {
  PgCluster& pg = PgCluster::Get();
  if (pg.Uri().empty()) GTEST_SKIP() << "PostgreSQL is not installed";
  const std::string db = pg.NewDatabase();
  const std::vector<std::string> args = {"--verifiers", "2", "--rate-limits", "off"};
  Server a(db, args), b(db, args);
  const std::string base = BotRun(0, 19, false, 4);
  std::atomic<int> created{0};
  auto submitter = [&](unsigned short port, int from) {
    for (int i = 0; i < 30; ++i) {
      const TestDevice d = NewDevice(port);
      const HttpResult r =
          Http(port, "POST", "/v1/runs", Reseeded(base, static_cast<std::uint64_t>(from + i)), d.secret);
      EXPECT_EQ(r.status, 201) << r.body;
      ++created;
    }
  };
  std::thread ta(submitter, a.port(), 0), tb(submitter, b.port(), 1000);
  // Read while both write: each answer a board both servers could give.
  int reads = 0;
  while (created < 60 && reads < 2000) {
    const HttpResult ra = Http(a.port(), "GET", "/v1/boards/0/19/near?limit=100");
    ASSERT_EQ(ra.status, 200);
    ++reads;
  }
  ta.join();
  tb.join();
  const HttpResult ra = Http(a.port(), "GET", "/v1/boards/0/19/near?limit=100");
  const HttpResult rb = Http(b.port(), "GET", "/v1/boards/0/19/near?limit=100");
  ASSERT_EQ(ra.status, 200);
  EXPECT_EQ(ra.body, rb.body);
  const json j = json::parse(ra.body);
  ASSERT_EQ(j["runs"].size(), 60u);
  // Same time for all: receipt order decides, and ranks run 1..60 with no gap.
  for (std::size_t i = 0; i < 60; ++i) {
    EXPECT_EQ(j["runs"][i]["rank"], i + 1);
    if (i > 0) {
      EXPECT_LT(j["runs"][i - 1]["run"].get<long long>(), j["runs"][i]["run"].get<long long>());
    }
  }
  // A device made on one server is known to the other.
  const TestDevice d = NewDevice(a.port());
  EXPECT_EQ(Http(b.port(), "GET", "/v1/devices/me", {}, d.secret).status, 200);
}

}  // namespace

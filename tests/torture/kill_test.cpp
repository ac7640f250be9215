// SIGKILL at random instants. A child plays the menus and races on a real
// store file and reports over a pipe each write-back it starts ("P", with
// every value it is writing) and finishes ("D"), and the first creation of
// the store ("C" ... "O"). The parent kills it (seeded instants, many of them
// aimed inside write-backs and inside creations), then checks the file:
// SQLite's integrity check passes, the store opens without a word (nothing
// moved aside), and it holds exactly the last finished generation, or the
// one being written when the kill came.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/store_files.h"
#include "engine/adverts.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sqlite_settings_store.h"
#include "monkey.h"
#include "scenes/scenes.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;  // key -> "kind:bits"

std::string Encode(const engine::StoredValue& v) {
  std::uint32_t bits = 0;
  if (v.kind == engine::StoredValue::Kind::Int) {
    bits = static_cast<std::uint32_t>(v.i);
  } else {
    std::memcpy(&bits, &v.f, sizeof bits);
  }
  return torture::Cat({v.kind == engine::StoredValue::Kind::Int ? "i" : "f", std::to_string(bits)});
}

Values Snapshot(const engine::SettingsStore& s) {
  Values out;
  for (const engine::StoredValue& v : s.Entries()) out[v.key] = Encode(v);
  return out;
}

void WriteAll(int fd, const std::string& line) {
  std::size_t at = 0;
  while (at < line.size()) {
    const ssize_t n = ::write(fd, line.data() + at, line.size() - at);
    if (n <= 0) _exit(3);
    at += static_cast<std::size_t>(n);
  }
}

long MicrosSince(std::chrono::steady_clock::time_point t0) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
          .count());
}

// Passes everything to the SQLite store and tells the parent about each
// write-back before it starts and after it is committed.
class ReportingStore : public engine::SettingsStore {
 public:
  ReportingStore(engine::SqliteSettingsStore& inner, int fd) : inner_(inner), fd_(fd) {}
  std::int32_t GetInt(std::string_view k) const override { return inner_.GetInt(k); }
  float GetFloat(std::string_view k) const override { return inner_.GetFloat(k); }
  void SetInt(std::string_view k, std::int32_t v) override { inner_.SetInt(k, v); }
  void SetFloat(std::string_view k, float v) override { inner_.SetFloat(k, v); }
  void DeleteAll() override { inner_.DeleteAll(); }
  std::vector<engine::StoredValue> Entries() const override { return inner_.Entries(); }
  const engine::StoredValue* Find(std::string_view k) const override { return inner_.Find(k); }
  void Flush() override {
    if (!inner_.WritePending()) return inner_.Flush();
    std::string line = "P";
    for (const auto& [k, v] : Snapshot(inner_)) line += torture::Cat({"\t", k, "=", v});
    WriteAll(fd_, line + "\n");
    const int before = inner_.Commits();
    const auto t0 = std::chrono::steady_clock::now();
    inner_.Flush();
    if (inner_.Commits() > before)
      WriteAll(fd_, torture::Cat({"D ", std::to_string(MicrosSince(t0)), "\n"}));
  }

 private:
  engine::SqliteSettingsStore& inner_;
  int fd_;
};

[[noreturn]] void Child(const fs::path& file, bool fresh, int fd, std::uint64_t seed) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  engine::CaptureLog log;
  if (fresh) WriteAll(fd, "C\n");
  const auto t0 = std::chrono::steady_clock::now();
  auto opened = engine::OpenSqliteSettingsStore(file.string(), log);
  if (fresh) WriteAll(fd, torture::Cat({"O ", std::to_string(MicrosSince(t0)), "\n"}));
  if (!log.lines.empty()) {
    WriteAll(fd, torture::Cat({"E\t", log.lines[0], "\n"}));
    _exit(4);
  }
  auto& sql = dynamic_cast<engine::SqliteSettingsStore&>(*opened);
  ReportingStore store(sql, fd);
  engine::NoAdverts adverts;
  engine::Game game(store, log, adverts, seed);
  RegisterGameScenes(game);
  game.LoadScene("MenuGame");
  torture::Monkey monkey(game, seed);
  // Bounded, should the parent never come: a few minutes of play at most.
  for (long long tick = 0; tick < 3'000'000; ++tick) {
    monkey.Before();
    game.Tick();
  }
  _exit(0);
}

void SleepMicros(long us) {
  timespec t{us / 1000000, (us % 1000000) * 1000};
  ::nanosleep(&t, nullptr);
}

struct Reading {
  std::string pending;  // the bytes of a line still being written
  std::vector<std::string> lines;
  bool Read(int fd) {
    char buf[65536];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      lines.push_back(pending.substr(0, nl));
      pending.erase(0, nl + 1);
    }
    return true;
  }
};

Values ParseValues(const std::string& line) {
  Values out;
  std::size_t at = line.find('\t');
  while (at != std::string::npos) {
    const std::size_t next = line.find('\t', at + 1);
    const std::string item = line.substr(at + 1, next == std::string::npos ? next : next - at - 1);
    const std::size_t eq = item.rfind('=');
    out[item.substr(0, eq)] = item.substr(eq + 1);
    at = next;
  }
  return out;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 25;  // the sanitizers watch the same paths; the full count runs in Release
#else
constexpr int kKills = 220;
#endif

TEST(Kills, EverySigkillLeavesAWholeStoreThatOpensCleanly) {
  const int kills = torture::LongRun() ? 1000 : kKills;
  store_files::TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  engine::Random rng(20240611);
  Values committed;  // what the file held after the last check
  int done = 0, insideWriteBack = 0, insideCreation = 0, creations = 0, writeBacks = 0;
  // How long a creation and a write-back take on this machine, as the child
  // reports them (µs): kills are aimed within twice that after the announcement.
  long createTook = 1000, writeTook = 1000;
  const auto started = std::chrono::steady_clock::now();

  for (int k = 0; k < kills && !HasFailure(); ++k) {
    const int plan = rng.Range(0, 9);  // 0..2 creation, 3..7 write-back, 8..9 anywhere
    const bool fresh = plan <= 2 || !fs::exists(file);
    if (fresh) {
      for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
      committed.clear();
      ++creations;
    }
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      Child(file, fresh, fds[1], static_cast<std::uint64_t>(k) + 1);
    }
    ::close(fds[1]);
    Reading r;
    auto waitFor = [&](auto&& done, int timeoutMs) {
      pollfd p{fds[0], POLLIN, 0};
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
      while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        if (::poll(&p, 1, 50) > 0 && !r.Read(fds[0])) return false;
      }
      return true;
    };
    auto count = [&](char c) {
      return std::count_if(r.lines.begin(), r.lines.end(),
                           [c](const std::string& l) { return !l.empty() && l[0] == c; });
    };
    if (fresh && plan <= 2) {
      waitFor([&] { return count('C') > 0; }, 5000);
      if (rng.Range(0, 2) != 0) SleepMicros(rng.Range(0, static_cast<int>(2 * createTook)));
    } else if (plan <= 7) {
      const int nth = rng.Range(1, 6);
      waitFor([&] { return count('P') >= nth; }, 5000);
      // A third at once: on a fast disk a write-back is over before a sleep ends.
      if (rng.Range(0, 2) != 0) SleepMicros(rng.Range(0, static_cast<int>(2 * writeTook)));
    } else {
      SleepMicros(rng.Range(0, 40000));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (r.Read(fds[0])) {
    }
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "kill " << k << ": the child ended by itself, status " << status
        << (r.lines.empty() ? std::string() : ", last said: " + r.lines.back().substr(0, 200));

    // Where the kill landed, and what the file may hold.
    const std::string last = r.lines.empty() ? "" : r.lines.back().substr(0, 1);
    std::vector<const Values*> allowed;
    Values finished = committed, writing;
    for (const std::string& line : r.lines) {
      if (line[0] == 'P') writing = ParseValues(line);
      if (line[0] == 'D') {
        finished = writing;
        writeTook = (3 * writeTook + std::max(20L, std::atol(line.c_str() + 1))) / 4;
      }
      if (line[0] == 'O')
        createTook = (3 * createTook + std::max(20L, std::atol(line.c_str() + 1))) / 4;
    }
    allowed.push_back(&finished);
    if (last == "P") {
      ++insideWriteBack;
      allowed.push_back(&writing);
    }
    if (last == "C") ++insideCreation;
    writeBacks += static_cast<int>(count('D'));

    SCOPED_TRACE(torture::Cat({"kill ", std::to_string(k), " after '", last, "'"}));
    if (fs::exists(file)) {
      // Read-write, as the next start opens it: a kill may leave a -wal to recover.
      sqlite3* db = nullptr;
      std::string check;
      if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
          check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        } else {
          check = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
      }
      sqlite3_close(db);
      EXPECT_EQ(check, "ok");
    }
    engine::CaptureLog log;
    auto reopened = engine::OpenSqliteSettingsStore(file.string(), log);
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    EXPECT_TRUE(dynamic_cast<engine::SqliteSettingsStore&>(*reopened).Persistent());
    const Values now = Snapshot(*reopened);
    const bool matches =
        std::any_of(allowed.begin(), allowed.end(), [&](const Values* v) { return *v == now; });
    EXPECT_TRUE(matches) << "the store holds neither the last generation written back nor the one "
                            "being written ("
                         << now.size() << " values; expected " << finished.size() << ")";
    committed = now;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos);
    }
    ++done;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GT(insideWriteBack, kills / 10) << "too few kills landed inside a write-back";
  EXPECT_GT(insideCreation, 0) << "no kill landed inside a creation";
  char secs[32];
  std::snprintf(secs, sizeof secs, "%.1f", seconds);
  if (HasFailure()) return;
  torture::Summary(torture::Cat(
      {"kill test: ", std::to_string(done), " SIGKILLs survived (", std::to_string(insideWriteBack),
       " inside a write-back, ", std::to_string(insideCreation),
       " inside the creation of a store; ", std::to_string(creations), " fresh stores, ",
       std::to_string(writeBacks), " write-backs finished) in ", secs, " s"}));
}

}  // namespace

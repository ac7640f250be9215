// The SQLite store against what the world does to it: read-only folders,
// kills while it creates or writes, nearly full disks, hostile schemas and
// rows, loose permissions, values beyond 32 bits.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/store_files.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/sqlite_settings_store.h"
#include "shim_vfs.h"

namespace {

namespace fs = std::filesystem;
using engine::CaptureLog;
using engine::SettingsStore;
using engine::SqliteSettingsStore;
using engine::SqliteStoreOptions;
using store_files::QueryText;
using store_files::RunSql;
using store_files::TempDir;

// The log must outlive the returned store, because closing the store can still write back and
// report a failure there. Tests therefore declare the log before the store.
std::unique_ptr<SettingsStore> OpenStore(const fs::path& file, CaptureLog& log,
                                         SqliteStoreOptions options = {}) {
  return engine::OpenSqliteSettingsStore(file.string(), log, options);
}

// Reaches Persistent, Commits and WritePending, which the tests ask of the SQLite store. The cast
// is to a reference, so a store of another type throws std::bad_cast instead of yielding null.
SqliteSettingsStore& Sql(SettingsStore& s) { return dynamic_cast<SqliteSettingsStore&>(s); }

// Looks at the folder's direct entries, not at subfolders, and matches ".corrupt-" anywhere in a
// name, so the test need not know what follows the mark.
bool AnySetAside(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// Checks inside a child process, where gtest's assertions do not report back.
struct ChildChecks {
  // AsOrdinaryUser turns this count into the child's exit status, the one result the parent sees.
  int failed = 0;
  // A failed check is printed and counted but does not stop the body, so later checks and the
  // cleanup at its end still run.
  void operator()(bool ok, const std::string& what) {
    if (!ok) {
      std::fprintf(stderr, "check failed: %s\n", what.c_str());
      ++failed;
    }
  }
};

// Runs `body` in a child process as an ordinary user (root ignores folder
// modes); the child exits 0 when every check held.
void AsOrdinaryUser(const std::function<void(ChildChecks&)>& body) {
  // The empty pattern matches whatever the child prints, so the exit status alone decides the
  // result.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0) {
          // The group goes first: once the process has given up root's user id it may no longer
          // change its group. Status 3 keeps a failed switch apart from a failed check, which
          // exits with 1.
          if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(3);
        }
        ChildChecks check;
        body(check);
        std::_Exit(check.failed == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Writes a store's values and leaves its -wal (and -shm) behind, as a kill
// right after a commit does.
void WriteAndDieLeavingTheWal(const fs::path& file, const std::string& sql) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Without this a commit that makes the WAL long enough would be copied into the database file.
    // With it every commit stays in the -wal.
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    std::_Exit(rc == SQLITE_OK ? 0 : 1);  // no close: the WAL stays as it is
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A failed ASSERT returns from this helper alone and the caller goes on. Inside AsOrdinaryUser
  // it would not reach the parent either, which is why the read-only test also checks that the
  // -wal exists.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// ---- read-only folders --------------------------------------------------------

TEST(StoreReadOnly, AStoreInAReadOnlyFolderRunsOnItsValues) {
  struct Case {
    const char* name;
    bool leaveWal;     // a kill left the latest commit in the -wal
    bool dropShm;      // ... and its shared-memory file is gone
    int level;         // expected PlayerLevel
    bool noteMissing;  // the message says the newest changes cannot be read
  };
  // The clean close puts 4 into the database file and the later commit puts 7 into the -wal. With
  // the -shm present the reader sees 7. With it gone, a read-only folder gives no room to make a
  // new one, so the 4 in the main file is what remains, and the message has to say so.
  const Case cases[] = {
      {"closed cleanly", false, false, 4, false},
      {"killed after a commit", true, false, 7, false},
      {"killed, -shm lost", true, true, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AsOrdinaryUser([&c](ChildChecks& check) {
      // The folder is made inside the child, after the switch of user, so that the ordinary user
      // owns it and may change its mode.
      char tmpl[] = "/tmp/dragbike-ro-XXXXXX";
      const fs::path dir = ::mkdtemp(tmpl);
      const fs::path file = dir / "settings.db";
      {
        // There is no Flush here: leaving the block closes the store, and the close writes both
        // values back.
        CaptureLog quiet;
        auto s = OpenStore(file, quiet);
        s->SetInt("PlayerLevel", 4);
        s->SetFloat("DragTool1", 0.75f);
      }
      if (c.leaveWal) {
        WriteAndDieLeavingTheWal(file, "UPDATE settings SET ivalue = 7 WHERE key = 'PlayerLevel'");
        check(fs::exists(file.string() + "-wal"), "the kill left a -wal");
      }
      if (c.dropShm) fs::remove(file.string() + "-shm");
      ::chmod(dir.c_str(), 0555);
      {
        CaptureLog log;
        auto s = OpenStore(file, log);
        check(s->GetInt("PlayerLevel") == c.level,
              "PlayerLevel " + std::to_string(s->GetInt("PlayerLevel")));
        check(s->GetFloat("DragTool1") == 0.75f, "DragTool1");
        check(!Sql(*s).Persistent(), "runs in memory");
        check(log.lines.size() == 1, "one line: " + Joined(log.lines));
        const std::string line = log.lines.empty() ? "" : log.lines[0];
        check(line.find("nothing will be saved") != std::string::npos, line);
        check((line.find("cannot be read") != std::string::npos) == c.noteMissing, line);
        // A change made to the store in memory has nowhere to go. Neither the flush nor the close
        // may repeat the warning already given at opening.
        s->SetInt("PlayerLevel", 9);
        s->Flush();
        s.reset();
        check(log.lines.size() == 1, "flush and close stay quiet: " + Joined(log.lines));
      }
      ::chmod(dir.c_str(), 0700);
      check(!AnySetAside(dir), "nothing was moved aside");
      // This works because the folder is writable again; under 0555 an ordinary user could not
      // delete the entries in it.
      fs::remove_all(dir);
    });
  }
}

// A write-protected store in a folder that can be written is read without
// leaving a -wal or -shm of its own beside it.
TEST(StoreReadOnly, AWriteProtectedStoreIsReadLeavingNothingBeside) {
  AsOrdinaryUser([](ChildChecks& check) {
    char tmpl[] = "/tmp/dragbike-ro-XXXXXX";
    const fs::path dir = ::mkdtemp(tmpl);
    const fs::path file = dir / "settings.db";
    {
      CaptureLog quiet;
      OpenStore(file, quiet)->SetInt("PlayerLevel", 4);
    }
    ::chmod(file.c_str(), 0400);
    {
      CaptureLog log;
      auto s = OpenStore(file, log);
      check(!Sql(*s).Persistent(), "runs in memory");
      check(s->GetInt("PlayerLevel") == 4, "the file's values are read");
    }
    check(!fs::exists(file.string() + "-wal"), "a -wal was left beside it");
    check(!fs::exists(file.string() + "-shm"), "a -shm was left beside it");
    fs::remove_all(dir);
  });
}

// A disk too full to open the store on is no reason to lose the session: its
// progress stays in memory and the open is tried again as a held-back write
// is, until the store takes it.
TEST(StoreFullDisk, AStoreThatCannotBeOpenedIsTriedAgainAndKeepsTheSession) {
  struct Case {
    const char* name;
    bool existing;      // a store with the player's values, or none yet
    long long spare;    // bytes the disk has beyond what the files hold
  } cases[] = {{"a new store, a full disk", false, 0},
               {"a store, 16 KiB free: no room for its -shm", true, 16 * 1024}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    if (c.existing) {
      CaptureLog quiet;
      auto s = OpenStore(file, quiet);
      s->SetInt("PlayerLevel", 4);
      s->SetFloat("DragTool1", 0.75f);
    }
    shim_vfs::Register();
    shim_vfs::ResetCounts();
    shim_vfs::SetQuota((c.existing ? static_cast<long long>(fs::file_size(file)) : 0) + c.spare);
    engine::SqliteStoreOptions through;
    through.vfs = shim_vfs::kName;
    CaptureLog log;
    {
      auto s = OpenStore(file, log, through);
      ASSERT_FALSE(Sql(*s).Persistent()) << "the disk leaves no room to open it";
      EXPECT_TRUE(Sql(*s).TryingAgain());
      ASSERT_EQ(log.lines.size(), 1u) << Joined(log.lines);
      EXPECT_NE(log.lines[0].find("tries the file again"), std::string::npos) << log.lines[0];
      EXPECT_EQ(s->GetInt("PlayerLevel"), c.existing ? 4 : 0);
      s->SetInt("PlayerLevel", 6);
      s->Flush();  // still no room: held
      EXPECT_FALSE(Sql(*s).Persistent());
      shim_vfs::SetQuota(-1);  // room again
      s->Flush();  // not at once: it waits as a held-back write does
      EXPECT_FALSE(Sql(*s).Persistent());
      s->FlushNow();
      EXPECT_TRUE(Sql(*s).Persistent());
      EXPECT_EQ(s->GetInt("PlayerLevel"), 6);
      EXPECT_EQ(s->GetFloat("DragTool1"), c.existing ? 0.75f : 0.0f) << "the file's values stay";
      s->SetFloat("DragTool2", 0.25f);
    }
    ASSERT_EQ(log.lines.size(), 2u) << Joined(log.lines);
    EXPECT_NE(log.lines[1].find("can be written again"), std::string::npos) << log.lines[1];
    CaptureLog again;
    auto back = OpenStore(file, again);
    EXPECT_TRUE(again.lines.empty()) << Joined(again.lines);
    EXPECT_EQ(back->GetInt("PlayerLevel"), 6);
    EXPECT_EQ(back->GetFloat("DragTool1"), c.existing ? 0.75f : 0.0f);
    EXPECT_EQ(back->GetFloat("DragTool2"), 0.25f);
  }
}

// ---- owner-only files and folders -----------------------------------------------

TEST(StorePermissions, FilesAre0600AndOurFolders0700WhateverTheUmask) {
  TempDir dir;
  // With a umask of 0 nothing is masked off, so a file or folder gets exactly the mode it was
  // created with. The owner-only modes below must then come from the store itself. The umask
  // belongs to the whole process and is put back at the end.
  const mode_t old = ::umask(0);
  const fs::path file = dir.path() / "a" / "b" / "settings.db";
  {
    CaptureLog log;
    auto s = OpenStore(file, log);
    s->SetInt("PlayerLevel", 1);
    s->Flush();
    auto mode = [](const fs::path& p) {
      struct stat st {};
      // A missing file yields 01000, which lies outside the 0777 mask and so can equal none of the
      // expected modes.
      return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000u;
    };
    EXPECT_EQ(mode(file), 0600u);
    // The -wal and -shm are checked while the store is open, since a clean close normally removes
    // them.
    EXPECT_EQ(mode(file.string() + "-wal"), 0600u);
    EXPECT_EQ(mode(file.string() + "-shm"), 0600u);
    EXPECT_EQ(mode(dir.path() / "a"), 0700u);
    EXPECT_EQ(mode(dir.path() / "a" / "b"), 0700u);

    // A store left 0644 by an older build is tightened when it opens.
    s.reset();
    ::chmod(file.c_str(), 0644);
    OpenStore(file, log).reset();
    EXPECT_EQ(mode(file), 0600u);

    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer getenv returned. After that the
    // pointer serves just to tell whether the variable was set at all.
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", (dir.path() / "xdg").c_str(), 1);
    engine::DefaultDataFolder("dragbike");
    EXPECT_EQ(mode(dir.path() / "xdg"), 0700u);
    EXPECT_EQ(mode(dir.path() / "xdg" / "dragbike"), 0700u);
    if (oldXdg)
      ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(log.lines.empty()) << Joined(log.lines);
  }
  ::umask(old);
}

// ---- kills at every write of a creation and of a write-back --------------------------

// Runs `work` in a child that the shim kills at its n-th write, for n = 1, 2,
// ... until the work completes; `after` checks what each kill left. Returns
// the number of kills.
int KillAtEveryWrite(const std::function<void()>& work, const std::function<void(int)>& after) {
  // If the work makes 12 writes, children 1 to 12 die and the 13th finishes with status 0, so the
  // result is 12. Each child starts from what is on disk, so `after` must put the starting state
  // back before the next one runs.
  int kills = 0;
  // The bound keeps work that never finishes from looping forever; reaching it is reported as a
  // failure.
  for (int n = 1; n < 500; ++n) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      shim_vfs::Register();
      // Counting starts at this call, so n refers to the writes of `work` alone.
      shim_vfs::CrashAtWrite(n);
      work();
      std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the child crashed at write " << n;
    // A child ended by a signal has no exit status to read, so the loop stops here instead of
    // treating it as a planned kill.
    if (!WIFEXITED(status)) return kills;
    if (WEXITSTATUS(status) == 0) return kills;  // no n-th write: done
    EXPECT_EQ(WEXITSTATUS(status), shim_vfs::kCrashStatus);
    ++kills;
    after(n);
    // Stops at the first kill point that fails a check, which leaves one report instead of the
    // same one for each later n.
    if (::testing::Test::HasFailure()) return kills;
  }
  ADD_FAILURE() << "the work never completed";
  return kills;
}

TEST(StoreKills, AKillAnywhereInTheCreationLeavesAStoreThatOpensCleanly) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  SqliteStoreOptions through;
  through.vfs = shim_vfs::kName;
  const int kills = KillAtEveryWrite(
      [&] {
        CaptureLog log;
        // The store is a temporary that closes at the end of this statement, so the kill points
        // cover opening, creating the table, writing the value back and closing.
        OpenStore(file, log, through)->SetInt("PlayerLevel", 3);
      },
      [&](int n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        CaptureLog log;
        auto s = OpenStore(file, log);
        EXPECT_TRUE(log.lines.empty()) << Joined(log.lines);
        EXPECT_TRUE(Sql(*s).Persistent());
        EXPECT_FALSE(AnySetAside(dir.path()));
        const int level = s->GetInt("PlayerLevel");
        // A kill before the value's commit reads as 0, one after it as 3. Both are whole states.
        EXPECT_TRUE(level == 0 || level == 3) << level;
        s.reset();
        EXPECT_EQ(QueryText(file, "PRAGMA integrity_check"), "ok");
        // The empty suffix removes the database itself, so the next child creates the store from
        // nothing again. Removing a file that is not there is no error.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
      });
  // If the work did not go through the shim, the first child would finish unharmed and the count
  // would be 0, with none of the checks above having run.
  EXPECT_GT(kills, 3);
}

TEST(StoreKills, AKillAnywhereInAWriteBackLeavesOneWholeGeneration) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  const fs::path copy = dir.path() / "before.db";
  auto write = [](SettingsStore& s, int generation) {
    // Each value carries its generation: key 7 of generation 2 holds 207, and 207 / 100 gives back
    // 2. This works because k stays below 100. A mix of old and new keys therefore shows up at
    // once.
    for (int k = 0; k < 40; ++k) s.SetInt("key " + std::to_string(k), generation * 100 + k);
    s.SetFloat("DragTool1", static_cast<float>(generation) / 8);
  };
  {
    CaptureLog log;
    auto s = OpenStore(file, log);
    write(*s, 1);
  }
  // The copy is taken after the store closed, when the single file holds all of generation 1.
  fs::copy_file(file, copy);
  SqliteStoreOptions through;
  through.vfs = shim_vfs::kName;
  const int kills = KillAtEveryWrite(
      [&] {
        CaptureLog log;
        auto s = OpenStore(file, log, through);
        write(*s, 2);
        s->Flush();
      },
      [&](int n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        EXPECT_EQ(QueryText(file, "PRAGMA integrity_check"), "ok");
        CaptureLog log;
        auto s = OpenStore(file, log);
        EXPECT_TRUE(log.lines.empty()) << Joined(log.lines);
        // The first key decides which generation survived; the 39 other keys and the float must
        // then agree with it.
        const int generation = s->GetInt("key 0") / 100;
        EXPECT_TRUE(generation == 1 || generation == 2) << generation;
        for (int k = 0; k < 40; ++k) {
          EXPECT_EQ(s->GetInt("key " + std::to_string(k)), generation * 100 + k) << k;
        }
        EXPECT_EQ(s->GetFloat("DragTool1"), static_cast<float>(generation) / 8);
        s.reset();
        // The journal files go before the old database is copied back. A -wal left from the killed
        // run could otherwise be applied to the restored file.
        for (const char* suffix : {"-wal", "-shm"}) fs::remove(file.string() + suffix);
        fs::copy_file(copy, file, fs::copy_options::overwrite_existing);
      });
  EXPECT_GT(kills, 3);
}

// ---- a nearly full disk --------------------------------------------------------------

// Opens the store through the shim, whose quota stands for the disk's free room.
std::unique_ptr<SettingsStore> OpenOnAShimDisk(const fs::path& file, CaptureLog& log) {
  // The quota is not set here. Tests set it after opening, so that opening has room, and lift it
  // again themselves, since SetQuota names no store and outlasts any one of them.
  shim_vfs::Register();
  shim_vfs::ResetCounts();
  SqliteStoreOptions through;
  through.vfs = shim_vfs::kName;
  return OpenStore(file, log, through);
}

// After a failed write the store waits a while before trying again; going to
// the background or quitting must not wait, as the process may not come back.
TEST(StoreFullDisk, BackgroundAndQuitRetryAHeldBackWriteAtOnce) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  CaptureLog log;
  auto s = OpenOnAShimDisk(file, log);
  ASSERT_TRUE(Sql(*s).Persistent());
  s->SetInt("PlayerLevel", 1);
  s->Flush();
  ASSERT_EQ(Sql(*s).Commits(), 1);
  shim_vfs::SetQuota(shim_vfs::UsedBytes());  // not a byte to spare
  s->SetInt("PlayerLevel", 2);
  s->Flush();
  ASSERT_EQ(Sql(*s).Commits(), 1);
  EXPECT_FALSE(Sql(*s).Saving()) << "a write held back is not saving";
  EXPECT_TRUE(Sql(*s).TryingAgain());
  shim_vfs::SetQuota(-1);  // room again, but the store holds off for now
  s->Flush();
  EXPECT_EQ(Sql(*s).Commits(), 1);
  {
    engine::NoAdverts adverts;
    engine::Game game(*s, log, adverts, 1);
    game.SetBackground(true);
    EXPECT_EQ(Sql(*s).Commits(), 2);
  }
  s.reset();
  CaptureLog quiet;
  EXPECT_EQ(OpenStore(file, quiet)->GetInt("PlayerLevel"), 2);
}

TEST(StoreFullDisk, AFewKilobytesFreeKeepSaving) {
  struct Case {
    const char* name;
    bool leftoverWal;  // a kill left a long -wal before this run
  };
  for (const Case c : {Case{"clean", false}, Case{"after a kill left a long -wal", true}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    {
      CaptureLog log;
      auto s = OpenStore(file, log);
      for (int k = 0; k < 58; ++k) s->SetInt("key number " + std::to_string(k), k);
    }
    if (c.leftoverWal) {
      std::string sql;
      // Every UPDATE is its own transaction, because sqlite3_exec opens none around the list.
      // Thirty commits are thus appended to the -wal.
      for (int n = 0; n < 30; ++n) {
        sql += "UPDATE settings SET ivalue = " + std::to_string(n) + " WHERE key = 'key number 1';";
      }
      WriteAndDieLeavingTheWal(file, sql);
    }
    CaptureLog log;
    auto s = OpenOnAShimDisk(file, log);
    ASSERT_TRUE(Sql(*s).Persistent());
    const long long store = static_cast<long long>(fs::file_size(file));
    // What the disk holds of ours right now, plus 8 KiB: two pages.
    shim_vfs::SetQuota(shim_vfs::UsedBytes() + 8192);
    // Were each write-back to append even one new page, 200 of them would need 200 * 4096 = 819200
    // bytes, a hundred times the 8192 free. They all commit only if the space is used again.
    for (int n = 1; n <= 200; ++n) {
      s->SetInt("PlayerLevel", n);
      // Dividing by 256 is exact in a float, so the last value, 200 / 256 = 0.78125, can be
      // compared with ==.
      s->SetFloat("DragTool1", static_cast<float>(n) / 256);
      s->Flush();
      ASSERT_EQ(Sql(*s).Commits(), n) << "write-back " << n << " failed: " << Joined(log.lines);
    }
    s.reset();
    shim_vfs::SetQuota(-1);
    EXPECT_TRUE(log.lines.empty()) << Joined(log.lines);
    EXPECT_LE(static_cast<long long>(fs::file_size(file)), store + 8192);
    CaptureLog again;
    auto back = OpenStore(file, again);
    EXPECT_EQ(back->GetInt("PlayerLevel"), 200);
    EXPECT_EQ(back->GetFloat("DragTool1"), 200.0f / 256);
  }
}

// Changes the disk never takes are kept and retried while the game runs; the
// one write-back after which no retry can come says they are lost.
TEST(StoreFullDisk, AWriteBackThatFailsAtTheCloseSaysTheChangesAreLost) {
  for (const bool failedBefore : {false, true}) {
    SCOPED_TRACE(failedBefore ? "after a failed write-back" : "the first failure");
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    {
      CaptureLog quiet;
      OpenStore(file, quiet)->SetInt("PlayerLevel", 2);
    }
    CaptureLog log;
    auto s = OpenOnAShimDisk(file, log);
    ASSERT_TRUE(Sql(*s).Persistent());
    shim_vfs::SetQuota(shim_vfs::UsedBytes());  // not a byte more
    s->SetInt("PlayerLevel", 3);
    // In this case the flush fails first and promises a retry, and the close adds its own line,
    // two in all. Otherwise the close is the first to fail and logs one.
    if (failedBefore) {
      s->Flush();
      ASSERT_EQ(log.lines.size(), 1u);
      EXPECT_NE(log.lines[0].find("retried"), std::string::npos) << log.lines[0];
    }
    // The close has to happen while the quota still holds, so that the last attempt fails too.
    s.reset();
    shim_vfs::SetQuota(-1);
    ASSERT_EQ(log.lines.size(), failedBefore ? 2u : 1u) << Joined(log.lines);
    EXPECT_NE(log.lines.back().find("last changes are lost"), std::string::npos)
        << log.lines.back();
    CaptureLog again;
    EXPECT_EQ(OpenStore(file, again)->GetInt("PlayerLevel"), 2);
  }
}

// A backup's import replaces everything in one write; on a disk without room
// that write fails whole, and neither the file nor the game's view moves.
TEST(StoreFullDisk, AReplacementThatCannotBeWrittenChangesNothing) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  {
    CaptureLog quiet;
    auto s = OpenStore(file, quiet);
    s->SetInt("PlayerLevel", 2);
    s->SetFloat("DragTool1", 0.25f);
  }
  // Taken while no store is open, so these bytes are the whole store and can be compared with the
  // file at the end.
  const std::string before = store_files::ReadBytes(file);
  CaptureLog log;
  auto s = OpenOnAShimDisk(file, log);
  ASSERT_TRUE(Sql(*s).Persistent());
  const std::uint64_t revision = s->Revision();
  std::vector<engine::StoredValue> values;
  // Each key is 212 to 214 bytes long, so the keys alone take over 63000 bytes, more than 15
  // pages, against the one page of 4096 allowed below.
  for (int k = 0; k < 300; ++k) {  // far more pages than the quota leaves
    engine::StoredValue v;
    v.key = "key number " + std::to_string(k) + std::string(200, 'x');
    v.i = k;
    values.push_back(v);
  }
  shim_vfs::SetQuota(shim_vfs::UsedBytes() + 4096);
  std::string why;
  EXPECT_FALSE(s->ReplaceAll(values, &why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(Sql(*s).Commits(), 0);
  // An unchanged revision, the two old entries and the old level show that the new values were not
  // taken into memory before the write failed.
  EXPECT_EQ(s->Revision(), revision);
  EXPECT_EQ(s->Entries().size(), 2u);
  EXPECT_EQ(s->GetInt("PlayerLevel"), 2);
  shim_vfs::SetQuota(-1);
  s.reset();  // nothing held back for the close to write
  EXPECT_EQ(store_files::ReadBytes(file), before);
  CaptureLog again;
  auto back = OpenStore(file, again);
  EXPECT_EQ(back->Entries().size(), 2u);
  EXPECT_EQ(back->GetFloat("DragTool1"), 0.25f);
}

// The export reads a store without writing anything beside it, and refuses
// one it cannot read whole instead of setting it aside.
TEST(StoreReadOnly, AStoreIsReadForABackupWithoutATouch) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  {
    CaptureLog quiet;
    OpenStore(file, quiet)->SetInt("PlayerLevel", 5);
  }
  const std::string before = store_files::ReadBytes(file);
  std::vector<engine::StoredValue> values;
  std::string why;
  ASSERT_TRUE(engine::ReadSqliteSettingsFile(file.string(), values, &why)) << why;
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].i, 5);
  // Equal bytes show that reading did not even touch the file's header.
  EXPECT_EQ(store_files::ReadBytes(file), before);
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1) << "a -wal or -shm was left beside the store";

  store_files::WriteBytes(file, "not a database at all");
  EXPECT_FALSE(engine::ReadSqliteSettingsFile(file.string(), values, &why));
  EXPECT_NE(why.find("not a database"), std::string::npos) << why;
  EXPECT_FALSE(AnySetAside(dir.path()));
  EXPECT_EQ(store_files::ReadBytes(file), "not a database at all");
}

// ---- hostile schemas and rows ---------------------------------------------------------

constexpr const char* kOurTable =
    "CREATE TABLE settings( key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK(kind IN "
    "(0, 1)), ivalue INTEGER NOT NULL, fvalue REAL) WITHOUT ROWID;"
    "INSERT INTO settings VALUES('PlayerLevel', 0, 4, NULL);"
    "PRAGMA user_version = 1;";

TEST(StoreHostileSchema, AnythingButOurTableIsSetAsideBeforeItRuns) {
  struct Case {
    const char* name;
    const char* sql;  // run after our table was made
  };
  const Case cases[] = {
      {"TriggerOnInsert",
       "CREATE TRIGGER t BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'trigger ran'); END;"},
      {"TriggerThatNeverEnds",
       "CREATE TRIGGER t AFTER INSERT ON settings BEGIN SELECT count(*) FROM (WITH RECURSIVE "
       "c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c); END;"},
      {"RecursiveView",
       "CREATE VIEW v AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
       "SELECT x FROM c;"},
      {"IndexOnTheTable", "CREATE INDEX i ON settings(kind);"},
      {"ExtraTable", "CREATE TABLE notes(text);"},
      {"TableOfTheSameNameOtherColumns",
       "DROP TABLE settings; CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, ivalue "
       "INTEGER, fvalue REAL, extra BLOB DEFAULT (zeroblob(1000000000)));"},
      {"SettingsIsAView",
       "DROP TABLE settings; CREATE VIEW settings AS SELECT 'PlayerLevel' AS key, 0 AS kind, "
       "5 AS ivalue;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    // The file first becomes a valid store with user_version 1, and the cases leave that number
    // alone. The version therefore cannot be what gives them away; the schema has to be examined.
    RunSql(file, kOurTable);
    RunSql(file, c.sql);
    CaptureLog log;
    auto s = OpenStore(file, log);
    ASSERT_EQ(log.lines.size(), 1u) << Joined(log.lines);
    EXPECT_NE(log.lines[0].find("moved it to"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(AnySetAside(dir.path()));
    // The table held 4 and the view in the last case offers 5, so a 0 can come from neither.
    EXPECT_EQ(s->GetInt("PlayerLevel"), 0) << "nothing is read from a file we refuse";
    s->SetInt("PlayerLevel", 5);
    s->Flush();
    EXPECT_EQ(Sql(*s).Commits(), 1);
    s.reset();
    // The new file's schema has one entry, the table. A WITHOUT ROWID table keeps its rows in the
    // primary key's own tree, so no automatic index is listed beside it.
    EXPECT_EQ(QueryText(file, "SELECT count(*) FROM sqlite_schema"), "1");
  }
}

TEST(StoreHostileSchema, ReadingHasAWorkBound) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  RunSql(file, kOurTable);
  RunSql(file,
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 20000) "
         "INSERT INTO settings SELECT 'k' || x, 0, x, NULL FROM c;");
  {
    CaptureLog log;
    auto s = OpenStore(file, log);  // the default bound is far above a real store
    EXPECT_TRUE(log.lines.empty()) << Joined(log.lines);
    EXPECT_EQ(s->GetInt("k20000"), 20000);
  }
  SqliteStoreOptions tight;
  // The file holds 20001 rows, the 20000 made above and PlayerLevel, which is more than this bound
  // lets the store read.
  tight.readSteps = 20000;
  CaptureLog log;
  auto s = OpenStore(file, log, tight);
  ASSERT_EQ(log.lines.size(), 1u) << Joined(log.lines);
  EXPECT_NE(log.lines[0].find("takes far longer"), std::string::npos) << log.lines[0];
  EXPECT_TRUE(AnySetAside(dir.path()));
  // Running into the bound ends in a new file on disk, not in a store that lives in memory.
  EXPECT_TRUE(Sql(*s).Persistent());
}

TEST(StoreHostileRows, IntegersAreReadInFullAndNarrowedBySaturation) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  RunSql(file, kOurTable);
  RunSql(file,
         "INSERT OR REPLACE INTO settings VALUES('PlayerLevel', 0, 2147483648, NULL),"
         "('below', 0, -2147483649, NULL), ('far', 0, 1099511627776, NULL),"
         "('farbelow', 0, -9223372036854775808, NULL), ('max', 0, 2147483647, NULL);");
  CaptureLog log;
  auto s = OpenStore(file, log);
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  // Keeping just the low 32 bits would turn 2147483648 into the minimum, -2147483649 into the
  // maximum, and both far values, 2^40 and -2^63, into 0. Saturation gives the nearest limit each
  // time.
  EXPECT_EQ(s->GetInt("PlayerLevel"), kMax) << "2^31 must not read as the minimum int";
  EXPECT_EQ(s->GetInt("below"), kMin);
  EXPECT_EQ(s->GetInt("far"), kMax);
  EXPECT_EQ(s->GetInt("farbelow"), kMin);
  EXPECT_EQ(s->GetInt("max"), kMax);
  s.reset();
  EXPECT_EQ(QueryText(file, "SELECT ivalue FROM settings WHERE key = 'PlayerLevel'"), "2147483648")
      << "the stored value is left until the game writes the key";
}

TEST(StoreHostileRows, RowsNotInOurFormatReadAsNeverWrittenAndStayInTheFile) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  RunSql(file, kOurTable);
  // Written the way a hostile tool would: constraints off.
  RunSql(file,
         "PRAGMA ignore_check_constraints = ON;"
         "INSERT INTO settings VALUES('HePlayer', 0, 'two', NULL),"
         "('HeAI', 0, x'0102', NULL), ('RaceLevel', 0, 1.5, NULL),"
         "('DragTool1', 1, 4294967296, NULL), ('DragTool2', 1, -1, NULL),"
         "('SingleMode', 7, 1, NULL), ('ADcount', 0, 3, NULL),"
         "(CAST(x'1b5b324a00' AS TEXT), 9, 1, NULL),"
         "('" +
             std::string(5000, 'k') + "', 0, 1, NULL);");
  CaptureLog log;
  auto s = OpenStore(file, log);
  ASSERT_TRUE(Sql(*s).Persistent());
  EXPECT_EQ(s->GetInt("ADcount"), 3) << "the good row is read";
  for (const char* key : {"HePlayer", "HeAI", "RaceLevel", "SingleMode"}) {
    EXPECT_EQ(s->Find(key), nullptr) << key;
  }
  // A float is kept as its 32 bits in ivalue, read as an unsigned number from 0 to 4294967295. The
  // two rows hold 4294967296 and -1, one step outside either end.
  EXPECT_EQ(s->Find("DragTool1"), nullptr);
  EXPECT_EQ(s->Find("DragTool2"), nullptr);
  // The two are PlayerLevel, from the table's setup, and ADcount. The other eight of the ten rows
  // are the ones the message counts.
  EXPECT_EQ(s->Entries().size(), 2u);
  ASSERT_EQ(log.lines.size(), 1u) << Joined(log.lines);
  EXPECT_NE(log.lines[0].find("8 stored values"), std::string::npos) << log.lines[0];
  EXPECT_EQ(log.lines[0].find('\x1b'), std::string::npos) << "no raw escape from a key";
  EXPECT_EQ(log.lines[0].find('\n'), std::string::npos);

  s->SetInt("HePlayer", 2);  // the game writes one of them for its own reasons
  s.reset();
  EXPECT_EQ(QueryText(file, "SELECT ivalue FROM settings WHERE key = 'HePlayer'"), "2");
  EXPECT_EQ(QueryText(file, "SELECT quote(ivalue) FROM settings WHERE key = 'HeAI'"), "X'0102'");
  // Writing HePlayer replaced its row in place, so there are still ten: the rows that could not be
  // read were not removed at the close.
  EXPECT_EQ(QueryText(file, "SELECT count(*) FROM settings"), "10");
}

// A replacement is one transaction that leaves the table holding exactly the
// new values, rows the game could not read and unsaved changes included.
TEST(StoreHostileRows, AReplacementLeavesExactlyItsValues) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  RunSql(file, kOurTable);
  RunSql(file,
         "PRAGMA ignore_check_constraints = ON;"
         "INSERT INTO settings VALUES('HePlayer', 0, 'two', NULL), ('RaceLevel', 0, 3, NULL);");
  CaptureLog log;
  auto s = OpenStore(file, log);
  s->SetInt("ADcount", 4);  // not written back yet
  const std::uint64_t revision = s->Revision();
  engine::StoredValue tool;
  tool.key = "DragTool1";
  tool.kind = engine::StoredValue::Kind::Float;
  tool.f = -0.0f;
  engine::StoredValue level;
  level.key = "PlayerLevel";
  level.i = 7;
  std::string why;
  ASSERT_TRUE(s->ReplaceAll({tool, level}, &why)) << why;
  // One commit shows that the waiting ADcount change was dropped with the old values and not
  // written in a transaction of its own first.
  EXPECT_EQ(Sql(*s).Commits(), 1);
  EXPECT_GT(s->Revision(), revision);
  EXPECT_FALSE(Sql(*s).WritePending());
  ASSERT_EQ(s->Entries().size(), 2u);
  // The sign bit is tested because -0.0f == 0.0f is true, so a plain comparison would miss a lost
  // sign.
  EXPECT_TRUE(std::signbit(s->GetFloat("DragTool1")));
  s.reset();
  // 2147483648 is 0x80000000, the bits of -0.0f. HePlayer, RaceLevel and ADcount are gone, and
  // PlayerLevel is 7 instead of the 4 it started with.
  EXPECT_EQ(QueryText(file, "SELECT group_concat(key || '=' || ivalue, ',') FROM settings"),
            "DragTool1=2147483648,PlayerLevel=7");
}

TEST(StoreMessages, AFailedIntegrityCheckIsReportedOnOneLine) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  {
    CaptureLog quiet;
    auto s = OpenStore(file, quiet);
    for (int n = 0; n < 400; ++n) s->SetInt("key number " + std::to_string(n), n);
  }
  // Point the root page's right child at its first child: every page still
  // parses, but the tree refers to one page twice and loses another.
  std::string bytes = store_files::ReadBytes(file);
  // More than three pages means the table no longer fits in its root page, so the root has
  // children to point at.
  ASSERT_GT(bytes.size(), 3u * 4096);
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  const std::size_t root = 4096;  // page 2
  ASSERT_EQ(byte(root), 2) << "the table's root is an interior page";
  // An interior page has a 12-byte header, followed by the offsets of its cells as two-byte
  // big-endian numbers. Bytes 0x0F 0xA0 would mean offset 4000, a cell at 4096 + 4000 = 8096. A
  // cell starts with the four-byte number of its left child, and the right child's number sits at
  // byte 8 of the header.
  const std::size_t cell = root + (static_cast<std::size_t>(byte(root + 12)) << 8 | byte(root + 13));
  for (int i = 0; i < 4; ++i) bytes[root + 8 + i] = bytes[cell + i];
  store_files::WriteBytes(file, bytes);
  CaptureLog log;
  auto s = OpenStore(file, log);
  ASSERT_EQ(log.lines.size(), 1u) << Joined(log.lines);
  EXPECT_NE(log.lines[0].find("moved it to"), std::string::npos) << log.lines[0];
  // The integrity check can report several problems, each on its own line, so the text has to be
  // joined before it is logged.
  EXPECT_EQ(log.lines[0].find('\n'), std::string::npos) << log.lines[0];
}

}  // namespace

// The store's path and what stands beside it: links, FIFOs, devices, folders
// and journals that are not the file's own. Whatever stands there, the start
// never waits, nothing that is not the store is renamed or merged into it,
// and progress is saved wherever the store can be written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/fifo_guard.h"
#include "common/store_files.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/sqlite_settings_store.h"

namespace {

namespace fs = std::filesystem;
using engine::CaptureLog;
using engine::SettingsStore;
using engine::SqliteSettingsStore;
using store_files::ReadBytes;
using store_files::TempDir;

std::unique_ptr<SettingsStore> OpenStore(const fs::path& file, CaptureLog& log,
                                         engine::SqliteStoreOptions options = {}) {
  return engine::OpenSqliteSettingsStore(file.string(), log, options);
}

SqliteSettingsStore& Sql(SettingsStore& s) { return dynamic_cast<SqliteSettingsStore&>(s); }

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

std::vector<fs::path> SetAside(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos)
      out.push_back(e.path());
  return out;
}

void MakeStore(const fs::path& file, int level) {
  CaptureLog quiet;
  auto s = OpenStore(file, quiet);
  s->SetInt("PlayerLevel", level);
  s->SetFloat("DragTool1", 0.75f);
}

// A database of someone else's with its newest commit still in its -wal (no
// close, no checkpoint: as a kill leaves it).
void ForeignDatabaseWithItsWal(const fs::path& file) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const int rc = sqlite3_exec(db,
                                "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                                "CREATE TABLE other(x); INSERT INTO other VALUES('theirs');",
                                nullptr, nullptr, nullptr);
    std::_Exit(rc == SQLITE_OK ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
}

// A -wal that is not the store's own: had SQLite merged it before the store
// was set aside, the copy kept would hold the foreign table, and the player's
// values would be gone.
TEST(StoreForeignJournal, AForeignWalIsSetAsideBesideTheFileNotMergedIntoIt) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  MakeStore(file, 3);
  const fs::path foreign = dir.path() / "foreign.db";
  ForeignDatabaseWithItsWal(foreign);
  fs::copy_file(foreign.string() + "-wal", file.string() + "-wal");
  const std::string store = ReadBytes(file), wal = ReadBytes(file.string() + "-wal");

  CaptureLog log;
  {
    auto s = OpenStore(file, log);
    ASSERT_EQ(log.lines.size(), 1u) << Joined(log.lines);
    EXPECT_NE(log.lines[0].find("not the game's settings"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(Sql(*s).Persistent());
  }
  const auto aside = SetAside(dir.path());
  ASSERT_EQ(aside.size(), 2u) << "the file and its -wal";
  const fs::path kept = aside[0].string().ends_with("-wal") ? aside[1] : aside[0];
  EXPECT_EQ(ReadBytes(kept), store) << "the file set aside is the player's, as it was";
  EXPECT_EQ(ReadBytes(kept.string() + "-wal"), wal) << "its -wal beside it, as it was";
  // Read alone, the copy kept still holds the player's values.
  fs::remove(kept.string() + "-wal");
  std::vector<engine::StoredValue> values;
  std::string why;
  ASSERT_TRUE(engine::ReadSqliteSettingsFile(kept.string(), values, &why)) << why;
  ASSERT_FALSE(values.empty());
  bool level = false;
  for (const auto& v : values) level |= v.key == "PlayerLevel" && v.i == 3;
  EXPECT_TRUE(level);
}

// A store reached through a symbolic link is the file it points at.
TEST(StorePaths, AStoreThroughALinkIsWrittenWhereTheLinkPoints) {
  struct Case {
    const char* name;
    bool targetExists;
    bool relative;
  } cases[] = {{"to a store", true, false},
               {"to a store, relative", true, true},
               {"to no file yet", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const fs::path target = dir.path() / "real" / "settings.db";
    if (c.targetExists) MakeStore(target, 2);
    const fs::path link = dir.path() / "settings.db";
    fs::create_symlink(c.relative ? fs::path("real/settings.db") : target, link);
    {
      CaptureLog log;
      auto s = OpenStore(link, log);
      EXPECT_TRUE(log.lines.empty()) << Joined(log.lines);
      ASSERT_TRUE(Sql(*s).Persistent());
      EXPECT_EQ(s->GetInt("PlayerLevel"), c.targetExists ? 2 : 0);
      s->SetInt("PlayerLevel", 5);
    }
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    CaptureLog log;
    EXPECT_EQ(OpenStore(target, log)->GetInt("PlayerLevel"), 5) << "written to the target";
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    for (const char* beside : {"settings.db-wal", "settings.db-shm"})
      EXPECT_FALSE(fs::exists(dir.path() / beside)) << beside << " beside the link";
    EXPECT_TRUE(SetAside(dir.path()).empty());
  }
}

// A FIFO would hang the start; a device node renamed as a bad file would be
// gone (as root, /dev/zero); a journal that is no plain file is no journal.
TEST(StorePaths, WhatIsNoPlainFileIsNeverOpenedNorMoved) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& store)> make;
    bool valuesRead;     // the store's own values still reach the game
    const char* saying;  // in the one line said
  } cases[] = {
      {"the store is a FIFO", [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); }, false,
       "it is a FIFO, not a plain file"},
      {"the store is a link to /dev/null",
       [](const fs::path& f) { fs::create_symlink("/dev/null", f); }, false,
       "it is a device, not a plain file"},
      {"the store is a link to /dev/zero",
       [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, false,
       "it is a device, not a plain file"},
      {"the store is a folder", [](const fs::path& f) { fs::create_directory(f); }, false,
       "it is a folder, not a plain file"},
      {"the -wal is a folder",
       [](const fs::path& f) {
         MakeStore(f, 4);
         fs::create_directory(f.string() + "-wal");
       },
       true, "-wal beside it is a folder, not a journal it can use"},
      {"the -wal is a link to /dev/zero",
       [](const fs::path& f) {
         MakeStore(f, 4);
         fs::create_symlink("/dev/zero", f.string() + "-wal");
       },
       true, "-wal beside it is a symbolic link, not a journal it can use"},
      {"the -shm is a FIFO",
       [](const fs::path& f) {
         MakeStore(f, 4);
         ::mkfifo((f.string() + "-shm").c_str(), 0600);
       },
       true, "-shm beside it is a FIFO, not a journal it can use"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    c.make(file);
    std::vector<std::string> fifos;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fifos.push_back(file.string() + suffix);
    const auto kinds = [&] {
      std::vector<fs::file_type> k;
      for (const auto& f : fifos) k.push_back(fs::symlink_status(f).type());
      return k;
    };
    const auto before = kinds();
    CaptureLog log;
    std::unique_ptr<SettingsStore> s;
    EXPECT_TRUE(fifo_guard::ReturnsWithoutAWriter(fifos, [&] { s = OpenStore(file, log); }))
        << "the start waited on a FIFO";
    ASSERT_TRUE(s);
    EXPECT_FALSE(Sql(*s).Persistent());
    EXPECT_EQ(s->GetInt("PlayerLevel"), c.valuesRead ? 4 : 0);
    ASSERT_EQ(log.lines.size(), 1u) << Joined(log.lines);
    EXPECT_NE(log.lines[0].find(c.saying), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("nothing will be saved"), std::string::npos) << log.lines[0];
    EXPECT_EQ(log.lines[0].find("newest changes"), std::string::npos) << log.lines[0];
    s->SetInt("PlayerLevel", 9);
    s.reset();
    EXPECT_EQ(kinds(), before) << "what stood there was left as it was";
    EXPECT_TRUE(SetAside(dir.path()).empty());
  }
}

}  // namespace

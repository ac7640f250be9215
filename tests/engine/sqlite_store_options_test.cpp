// The store as the browser build opens it: a memory journal, so the folder
// holds one complete file between write-backs, and a hook after each
// write-back that committed (the page copies the folder to IndexedDB there).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/settings_store.h"

namespace fs = std::filesystem;

namespace {

class engineSqliteStoreOptions : public ::testing::Test {
 protected:
  engineSqliteStoreOptions()
      : dir(fs::temp_directory_path() /
            ("dragbike-store-options-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~engineSqliteStoreOptions() override { fs::remove_all(dir); }

  std::unique_ptr<engine::SettingsStore> Open() {
    engine::SqliteStoreOptions o;
    o.journalMode = "MEMORY";
    o.afterWrite = [this] { ++writes; };
    return engine::OpenSqliteSettingsStore((dir / "settings.db").string(), log, o);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path dir;
  engine::CaptureLog log;
  int writes = 0;
};

TEST_F(engineSqliteStoreOptions, HookRunsOncePerWriteBackThatCommitted) {
  auto store = Open();
  store->Flush();
  EXPECT_EQ(writes, 0) << "nothing changed, nothing written";
  store->SetInt("DuongChay", 1);
  store->SetFloat("DragTool1", 0.25f);
  store->Flush();
  EXPECT_EQ(writes, 1) << "two keys, one transaction, one hook";
  store->Flush();
  EXPECT_EQ(writes, 1);
  store->DeleteAll();
  store->Flush();
  EXPECT_EQ(writes, 2);

  // Another connection holds the file: the write-back fails and the hook,
  // which would copy a file that does not hold the change, must not run.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "settings.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->SetInt("RaceLevel", 2);
  store->Flush();
  EXPECT_EQ(writes, 2);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

TEST_F(engineSqliteStoreOptions, MemoryJournalKeepsOneCompleteFile) {
  {
    auto store = Open();
    store->SetInt("PlayerLevel", 3);
    store->Flush();
    // Between write-backs the folder holds the database alone: a copy taken
    // now is the whole store, with no journal or WAL it would need.
    EXPECT_EQ(Files(), std::vector<std::string>{"settings.db"});
    store->SetInt("PlayerLevel", 4);
  }  // closing writes back
  EXPECT_EQ(Files(), std::vector<std::string>{"settings.db"});
  EXPECT_EQ(Open()->GetInt("PlayerLevel"), 4);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace

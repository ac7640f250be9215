// The screen's word that progress is not being saved: shown when the store
// cannot be written or does not exist, for a few seconds once a session, and
// never while it saves.
#include "session/save_notice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "common/store_files.h"
#include "engine/log.h"
#include "engine/settings_store.h"
#include "engine/sqlite_settings_store.h"

namespace {

namespace fs = std::filesystem;
using session::SaveNotice;

TEST(sessionSaveNotice, ShownOnceForAFewSecondsWhenNothingIsSaved) {
  store_files::TempDir dir;
  engine::CaptureLog log;
  const fs::path fifo = dir.path() / "fifo.db";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::function<std::unique_ptr<engine::SettingsStore>()> open;
    std::string_view shown;
  } cases[] = {
      {"a store that saves",
       [&] { return engine::OpenSqliteSettingsStore((dir.path() / "s.db").string(), log); }, ""},
      {"no file at all", [] { return std::make_unique<engine::MemorySettingsStore>(); },
       SaveNotice::kNotSaved},
      {"a path that is no file", [&] { return engine::OpenSqliteSettingsStore(fifo.string(), log); },
       SaveNotice::kNotSaved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto store = c.open();
    SaveNotice notice(*store);
    EXPECT_EQ(notice.Frame(100), c.shown);
    EXPECT_EQ(notice.Frame(100 + SaveNotice::kShownFor - 0.1), c.shown);
    EXPECT_EQ(notice.Frame(100 + SaveNotice::kShownFor + 0.1), "") << "only for a few seconds";
    EXPECT_EQ(notice.Frame(1000), "") << "once a session";
  }
}

}  // namespace

// The settings screen's backup on the front end: export writes the file
// beside the store, import brings the progress back and reopens the menu, and
// a faulty file or none changes nothing. The headless commands find the
// window's store where SDL puts it.
#ifdef DRAGBIKE_HAVE_SDL
#include "session/save_backup_action.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/store_files.h"
#include "data/Keys.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/save_backup.h"
#include "engine/settings_store.h"
#include "engine/sqlite_settings_store.h"
#include "session/online.h"
#include "session/store_paths.h"
#include "scenes/scenes.h"

namespace {

namespace fs = std::filesystem;
using store_files::ReadBytes;
using store_files::TempDir;
using store_files::WriteBytes;

struct WindowGame {
  explicit WindowGame(const fs::path& dir)
      : store(engine::OpenSqliteSettingsStore((dir / "settings.db").string(), log)),
        game(*store, log, adverts, 1),
        backup((dir / session::kBackupFileName).string()) {
    RegisterGameScenes(game);
    game.SetSaveBackup(session::MakeSaveBackupAction(game, backup, [this] { ++copies; }));
    game.LoadScene("MenuGame");
    game.Tick();
  }
  engine::CaptureLog log;
  std::unique_ptr<engine::SettingsStore> store;
  engine::NoAdverts adverts;
  engine::Game game;
  std::string backup;
  int copies = 0;
};

TEST(SaveBackupAction, ExportThenImportBringsTheProgressBackAndReopensTheMenu) {
  TempDir dir;
  WindowGame w(dir.path());
  w.game.store().SetInt(Keys::PlayerLevel, 12);
  w.game.store().SetFloat(Keys::DragTool3, 0.7f);
  w.game.Tick();
  // The key must be absent at export time, or its absence after the import would prove nothing.
  ASSERT_EQ(w.game.store().Find(Keys::RaceLevel), nullptr);
  // The count is taken from the store because the menu adds entries of its own to the two set
  // above.
  const std::string held = std::to_string(w.game.store().Entries().size());  // the menu's too
  EXPECT_EQ(w.game.saveBackup()(false), "Saved " + held + " values to dragbike-save.txt");
  EXPECT_EQ(w.copies, 1);
  struct stat st {};
  ASSERT_EQ(::stat(w.backup.c_str(), &st), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  w.game.store().SetInt(Keys::PlayerLevel, 0);  // progress lost after the backup
  // The store now holds a key the backup does not, so an import that merely merged values would
  // leave it behind.
  w.game.store().SetInt(Keys::RaceLevel, 2);
  w.game.Tick();
  // Sampled before the import, so that exactly one reload can be told from none or two.
  const int loads = w.game.sceneLoads();
  EXPECT_EQ(w.game.saveBackup()(true), "Restored " + held + " values from dragbike-save.txt");
  w.game.Tick();
  EXPECT_EQ(w.game.sceneLoads(), loads + 1);
  EXPECT_EQ(w.game.scene()->name(), "MenuGame");
  EXPECT_EQ(w.game.store().GetInt(Keys::PlayerLevel), 12);
  // Exact equality: the float has to survive the trip through the backup file without rounding.
  EXPECT_EQ(w.game.store().GetFloat(Keys::DragTool3), 0.7f);
  EXPECT_EQ(w.game.store().Find(Keys::RaceLevel), nullptr) << "a key the backup lacks is gone";
  // On disk too, not only in the game's memory.
  std::vector<engine::StoredValue> onDisk;
  std::string why;
  ASSERT_TRUE(engine::ReadSqliteSettingsFile((dir.path() / "settings.db").string(), onDisk, &why))
      << why;
  // An equal count shows that the RaceLevel row has left the database file too.
  EXPECT_EQ(std::to_string(onDisk.size()), held);
  engine::MemorySettingsStore read;
  // Loading the raw rows into a memory store allows reading them with the typed getters.
  for (const auto& v : onDisk) read.Load(v);
  EXPECT_EQ(read.GetInt(Keys::PlayerLevel), 12);
}

TEST(SaveBackupAction, AFaultyOrMissingBackupChangesNothing) {
  struct Case {
    const char* name;
    const char* bytes;  // null: no file
    const char* answer;
  };
  const Case cases[] = {
      {"none", nullptr, "No backup yet: EXPORT writes dragbike-save.txt"},
      {"out of range", "dragbike save 1\nint PlayerLevel 12\nint HePlayer 7\nend 2\n",
       "Backup refused, nothing changed: line 3: HePlayer 7 is outside its range 0 .. 3"},
      {"cut off", "dragbike save 1\nint PlayerLevel 12\n",
       "Backup refused, nothing changed: line 3: the file stops before its end line (cut off?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WindowGame w(dir.path());
    w.game.store().SetInt(Keys::PlayerLevel, 3);
    w.game.Tick();
    if (c.bytes) WriteBytes(w.backup, c.bytes);
    // Taken after the tick and compared byte for byte later, so a refused import may not even
    // rewrite the file with equal values.
    const std::string before = ReadBytes(dir.path() / "settings.db");
    const int loads = w.game.sceneLoads();
    EXPECT_EQ(w.game.saveBackup()(true), c.answer);
    w.game.Tick();
    EXPECT_EQ(w.game.sceneLoads(), loads);
    EXPECT_EQ(w.game.store().GetInt(Keys::PlayerLevel), 3);
    EXPECT_EQ(ReadBytes(dir.path() / "settings.db"), before);
  }
}

// What `dragbike save` takes for the window's store without linking SDL is
// what SDL gives the window, under each way the variables can be set.
TEST(SaveBackupAction, TheHeadlessStorePathIsSdls) {
  TempDir dir;
  const std::string home = (dir.path() / "home").string();
  const std::string xdg = (dir.path() / "xdg").string();
  struct Case {
    const char* name;
    const char* home;
    const char* xdg;
  };
  const std::string homeSlash = home + "/", xdgSlash = xdg + "/";
  const Case cases[] = {{"home only", home.c_str(), nullptr},
                        {"home with a slash", homeSlash.c_str(), nullptr},
                        {"xdg", home.c_str(), xdg.c_str()},
                        {"xdg with a slash", home.c_str(), xdgSlash.c_str()}};
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::setenv("HOME", c.home, 1);
    if (c.xdg)
      ::setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    const std::string ours = engine::SdlPreferenceFolder(session::kPrefOrg, session::kPrefApp);
    char* sdl = SDL_GetPrefPath(session::kPrefOrg, session::kPrefApp);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    EXPECT_EQ(ours, sdl);
    SDL_free(sdl);
  }
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  if (oldXdg)
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}


// The boards' device goes into the backup (its secret too: the file is the
// player's own) and comes back with it, into a game that had none; the
// backup stays one any reader of the format takes.
TEST(SaveBackupAction, TheOnlineDeviceTravelsInTheBackup) {
  TempDir dir;
  const std::string secret(64, 'c');
  {
    WindowGame w(dir.path());
    session::Online online((dir.path() / "a").string(), nullptr);
    online.RestoreDevice({42, secret, "Z\xc3\xbcri-Q"});
    w.game.SetOnlineBoards(&online);
    ASSERT_EQ(w.game.saveBackup()(false).rfind("Saved ", 0), 0u);
    w.game.SetOnlineBoards(nullptr);
  }
  const std::string text = ReadBytes(dir.path() / session::kBackupFileName);
  EXPECT_NE(text.find("# online-device 42 " + secret), std::string::npos);
  std::vector<engine::StoredValue> values;
  std::string why;
  EXPECT_TRUE(engine::ReadSaveBackup(text, Keys::All(), values, why)) << why;

  fs::create_directories(dir.path() / "b");
  WindowGame fresh(dir.path());
  session::Online online((dir.path() / "b").string(), nullptr);
  fresh.game.SetOnlineBoards(&online);
  EXPECT_EQ(online.device().id, 0);
  ASSERT_EQ(fresh.game.saveBackup()(true).rfind("Restored ", 0), 0u);
  EXPECT_EQ(online.device().id, 42);
  EXPECT_EQ(online.device().secret, secret);
  EXPECT_EQ(online.device().name, "Z\xc3\xbcri-Q");
  // Kept in its folder too: the next start has it.
  EXPECT_EQ(session::Online((dir.path() / "b").string(), nullptr).device().id, 42);
  fresh.game.SetOnlineBoards(nullptr);
}

}  // namespace
#endif

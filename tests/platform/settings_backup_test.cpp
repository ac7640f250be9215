// The settings screen's EXPORT and IMPORT through the window's own backup
// action on a real store: a backup written from a race's pause screen comes
// back on import, which leaves the race for the menu, open on its answer.
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "common/store_files.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/sqlite_settings_store.h"
#include "engine/ui.h"
#include "platform/sdl/frontend.h"
#include "session/store_paths.h"
#include "session/save_backup_action.h"
#include "scenes/scenes.h"

namespace {

// A game on a real SQLite store in a fresh folder, with a bike and progress.
struct BackupGame {
  store_files::TempDir dir;
  engine::CaptureLog log;
  std::unique_ptr<engine::SettingsStore> store =
      engine::OpenSqliteSettingsStore((dir.path() / "settings.db").string(), log);
  engine::NoAdverts adverts;
  engine::Game game{*store, log, adverts, 3};
  const std::string backup = (dir.path() / session::kBackupFileName).string();

  BackupGame() {
    RegisterGameScenes(game);
    Pelnox::SetOpenDragBike(game.store(), 1, 0);
    Pelnox::SetOpenDragBike(game.store(), 0, 0);
    game.store().SetInt(Keys::PlayerLevel, 7);
  }
  void Tap(const char* name) {
    engine::GameObject* o = game.scene()->Find(name);
    ASSERT_TRUE(o && o->activeInHierarchy()) << name << " is not on screen";
    game.PressControl(*o);
    game.ReleaseControl(*o);
    game.Tick();
    game.Tick();
  }
  std::string Text(const char* name) {
    return game.scene()->Find(name)->GetComponent<engine::Text>()->text;
  }
};

TEST(platformSettingsBackup, ImportFromThePauseScreenRestoresAndOpensTheMenuOnItsAnswer) {
  BackupGame b;
  engine::Game& game = b.game;
  game.SetSaveBackup(session::MakeSaveBackupAction(game, b.backup));
  auto tap = [&](const char* name) { b.Tap(name); };
  auto text = [&](const char* name) { return b.Text(name); };

  game.LoadScene("2k");
  for (int i = 0; i < 30; ++i) game.Tick();
  tap("pause");
  tap("pause_settings");
  tap("settings_export");
  EXPECT_EQ(text("settings_status").rfind("Saved ", 0), 0u) << text("settings_status");
  game.store().SetInt(Keys::PlayerLevel, 0);  // progress lost after the backup
  tap("settings_import");
  ASSERT_EQ(game.scene()->name(), "MenuGame");
  EXPECT_TRUE(game.scene()->Find("settings")->activeInHierarchy());
  EXPECT_EQ(text("settings_status").rfind("Restored ", 0), 0u) << text("settings_status");
  EXPECT_EQ(game.store().GetInt(Keys::PlayerLevel), 7);
  tap("settings_back");
  EXPECT_EQ(text("menu_level"), "8");
}

// The browser's IMPORT only opens a file picker; the import runs once a file
// is picked. Its answer lands on the settings screen still up (a refusal) or
// on the one the reload opens, not the "pick a file" line the tap left.
TEST(platformSettingsBackup, APickedFilesAnswerIsShownOnTheSettingsScreen) {
  BackupGame b;
  engine::Game& game = b.game;
  game.SetSaveBackup([](bool importing) {
    return std::string(importing ? "Pick the backup file to restore" : "");
  });
  ASSERT_TRUE(session::ExportSaveBackup(game, b.backup).ok);
  const std::string damaged = (b.dir.path() / "damaged.txt").string();
  {
    std::ofstream out(damaged);
    out << "dragbike save 1\nint HePlayer 9\nend 1\n";
  }
  game.LoadScene("MenuGame");
  b.Tap("btn_settings");
  b.Tap("settings_import");
  ASSERT_EQ(b.Text("settings_status"), "Pick the backup file to restore");

  EXPECT_FALSE(session::ImportPickedBackup(game, damaged, "damaged.txt").ok);
  ASSERT_TRUE(game.scene()->Find("settings")->activeInHierarchy());
  EXPECT_EQ(b.Text("settings_status") + " " + b.Text("settings_status_more"),
            "Backup refused, nothing changed: line 2: HePlayer 9 is outside its range 0 .. 3");

  game.store().SetInt(Keys::PlayerLevel, 0);
  EXPECT_TRUE(session::ImportPickedBackup(game, b.backup, "dragbike-save.txt").ok);
  ASSERT_EQ(game.scene()->name(), "MenuGame");
  ASSERT_TRUE(game.scene()->Find("settings")->activeInHierarchy());
  EXPECT_EQ(b.Text("settings_status").rfind("Restored ", 0), 0u) << b.Text("settings_status");
  EXPECT_EQ(game.store().GetInt(Keys::PlayerLevel), 7);
}

}  // namespace
#endif  // DRAGBIKE_HAVE_SDL

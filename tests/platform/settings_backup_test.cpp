// The settings screen's EXPORT and IMPORT through the window's own backup
// action on a real store: a backup written from a race's pause screen comes
// back on import, which leaves the race for the menu, open on its answer.
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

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
#include "platform/sdl/save_backup_action.h"
#include "scenes/scenes.h"

namespace {

TEST(platformSettingsBackup, ImportFromThePauseScreenRestoresAndOpensTheMenuOnItsAnswer) {
  store_files::TempDir dir;
  engine::CaptureLog log;
  auto store = engine::OpenSqliteSettingsStore((dir.path() / "settings.db").string(), log);
  engine::NoAdverts adverts;
  engine::Game game(*store, log, adverts, 3);
  RegisterGameScenes(game);
  game.SetSaveBackup(sdlfront::MakeSaveBackupAction(
      game, (dir.path() / sdlfront::kBackupFileName).string()));
  Pelnox::SetOpenDragBike(game.store(), 1, 0);
  Pelnox::SetOpenDragBike(game.store(), 0, 0);
  game.store().SetInt(Keys::PlayerLevel, 7);
  auto tap = [&](const char* name) {
    engine::GameObject* o = game.scene()->Find(name);
    ASSERT_TRUE(o && o->activeInHierarchy()) << name << " is not on screen";
    game.PressControl(*o);
    game.ReleaseControl(*o);
    game.Tick();
    game.Tick();
  };
  auto text = [&](const char* name) {
    return game.scene()->Find(name)->GetComponent<engine::Text>()->text;
  };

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

}  // namespace
#endif  // DRAGBIKE_HAVE_SDL

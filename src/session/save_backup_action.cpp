/*
 * Moves the store's values to and from a text file and turns each outcome into one line of text
 * for the player. Export gathers the values and the boards' lines and writes them in one go.
 * Import reads, parses and replaces in that order, and each step that fails returns before the
 * next, so the boards and the scene are touched only after the store has taken the values. The
 * picked-file import and the settings screen's action are wrappers around these two.
 */
#include "session/save_backup_action.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "data/Keys.h"
#include "engine/file_write.h"
#include "engine/game.h"
#include "engine/online_boards.h"
#include "engine/save_backup.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "menu/PlayerSettingsUI.h"

namespace session {

namespace {

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

BackupAnswer ExportSaveBackup(engine::Game& game, const std::string& path) {
  BackupAnswer a;
  // Export and import both pass Keys::All(), so the two directions work from the same list of
  // keys.
  const engine::SaveBackup b = engine::WriteSaveBackup(game.store().Entries(), Keys::All());
  // The boards' device rides along as comment lines after the values.
  const std::string text = b.text + (game.onlineBoards() ? game.onlineBoards()->BackupLines() : "");
  std::string why;
  if (!engine::WriteFileWhole(path, text, why)) {
    a.text = "Backup not saved: " + why;
    return a;
  }
  a.ok = true;
  a.values = b.values;
  a.text = "Saved " + std::to_string(b.values) + " values to " + FileName(path);
  return a;
}

BackupAnswer ImportSaveBackup(engine::Game& game, const std::string& path,
                              const std::string& shown) {
  BackupAnswer a;
  std::string bytes, why;
  // Set apart from other read errors so that a player who has never exported is told how to make a
  // backup instead of seeing a failure.
  bool missing = false;
  if (!engine::ReadSaveBackupFile(path, bytes, why, &missing)) {
    a.text = missing ? "No backup yet: EXPORT writes " + shown : "Backup not read: " + why;
    return a;
  }
  std::vector<engine::StoredValue> values;
  // The whole file is parsed into a local list first; a refusal here leaves the store as it was.
  if (!engine::ReadSaveBackup(bytes, Keys::All(), values, why)) {
    a.text = "Backup refused, nothing changed: " + why;
    return a;
  }
  if (!game.store().ReplaceAll(values, &why)) {
    a.text = "Backup not restored, nothing changed: " + why;
    return a;
  }
  // The boards read the same bytes, since their lines travel in the backup's text. A game without
  // online boards skips this.
  if (engine::OnlineBoards* boards = game.onlineBoards()) boards->RestoreFromBackup(bytes);
  game.LoadScene("MenuGame");  // every screen starts again from the restored store
  a.ok = true;
  a.values = static_cast<int>(values.size());
  a.text = "Restored " + std::to_string(a.values) + " values from " + shown;
  return a;
}

BackupAnswer ImportPickedBackup(engine::Game& game, const std::string& path,
                                const std::string& shown) {
  BackupAnswer a = ImportSaveBackup(game, path, shown);
  // Looked up after the import, because a successful one asks for a new scene and a pointer taken
  // earlier could be stale.
  if (engine::Scene* scene = game.scene())
    if (auto* ui = scene->FindComponent<PlayerSettingsUI>(); ui && ui->isOpen())
      ui->ShowAnswer(a.text);
  return a;
}

engine::SaveBackupAction MakeSaveBackupAction(engine::Game& game, std::string backupPath,
                                              std::function<void()> afterWrite) {
  // The game is held by reference and must outlive the action; the path and the callback are moved
  // in and belong to it. The callback runs only after an export that succeeded, never after an
  // import.
  return [&game, path = std::move(backupPath), after = std::move(afterWrite)](bool importing) {
    if (importing) return ImportSaveBackup(game, path, FileName(path)).text;
    BackupAnswer a = ExportSaveBackup(game, path);
    if (a.ok && after) after();
    return a.text;
  };
}

}  // namespace session

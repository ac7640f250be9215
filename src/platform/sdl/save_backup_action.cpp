/*
 * Builds the one function behind both directions of the save backup. Export serialises the store's
 * entries and writes the file; import reads, checks and then replaces, returning at the first
 * failure with a sentence for the player. The store is touched only by the last import step.
 */
#include "platform/sdl/save_backup_action.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "data/Keys.h"
#include "engine/file_write.h"
#include "engine/game.h"
#include "engine/save_backup.h"
#include "engine/settings_store.h"

namespace sdlfront {

engine::SaveBackupAction MakeSaveBackupAction(engine::Game& game, std::string backupPath,
                                              std::function<void()> afterWrite) {
  // Taken before the lambda moves `backupPath` away; messages show just the file name.
  const std::string name = std::filesystem::path(backupPath).filename().string();
  // Holds the game by reference, so the game must outlive the returned function.
  return [&game, path = std::move(backupPath), name, after = std::move(afterWrite)](bool importing) {
    std::string why;
    if (!importing) {
      const engine::SaveBackup b = engine::WriteSaveBackup(game.store().Entries(), Keys::All());
      if (!engine::WriteFileWhole(path, b.text, why)) return "Backup not saved: " + why;
      if (after) after();
      return "Saved " + std::to_string(b.values) + " values to " + name;
    }
    std::string bytes;
    bool missing = false;
    if (!engine::ReadSaveBackupFile(path, bytes, why, &missing))
      return missing ? "No backup yet: EXPORT writes " + name : "Backup not read: " + why;
    std::vector<engine::StoredValue> values;
    // Parses into a separate list, so a refused file never reaches the store.
    if (!engine::ReadSaveBackup(bytes, Keys::All(), values, why))
      return "Backup refused, nothing changed: " + why;
    if (!game.store().ReplaceAll(values, &why)) return "Backup not restored, nothing changed: " + why;
    game.LoadScene("MenuGame");  // every screen starts again from the restored store
    return "Restored " + std::to_string(values.size()) + " values from " + name;
  };
}

}  // namespace sdlfront

// The settings screen's EXPORT / IMPORT: the whole store to and from one
// backup file beside it (engine/save_backup.h), answered in one line.
#pragma once

#include <functional>
#include <string>

#include "engine/player_options.h"

namespace engine {
class Game;
}

namespace session {

struct BackupAnswer {
  bool ok = false;
  int values = 0;    // values written or restored
  std::string text;  // one line for the settings screen
};

// The store into `path`, through a temp file and a rename.
BackupAnswer ExportSaveBackup(engine::Game& game, const std::string& path);
// `path` checked whole, then the store's values replaced in one write and
// the menu reloaded, so every screen starts from the restored progress. A
// faulty file or a failed write changes nothing. `shown` names the file.
BackupAnswer ImportSaveBackup(engine::Game& game, const std::string& path,
                              const std::string& shown);

// The same, for a file the player picked after IMPORT only opened a picker
// (the browser): the answer also goes on the settings screen if one is open
// (the reloaded menu's, or the one still up after a refusal).
BackupAnswer ImportPickedBackup(engine::Game& game, const std::string& path,
                                const std::string& shown);

// Both on one file beside the store; `afterWrite` runs after an export is
// written (where the folder is copied elsewhere whole).
engine::SaveBackupAction MakeSaveBackupAction(engine::Game& game, std::string backupPath,
                                              std::function<void()> afterWrite = {});

}  // namespace session

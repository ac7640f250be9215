// The settings screen's EXPORT / IMPORT: the whole store to and from one
// backup file beside it (engine/save_backup.h), answered in one line.
#pragma once

#include <functional>
#include <string>

#include "engine/player_options.h"

namespace engine {
class Game;
}

namespace sdlfront {

// Export writes `backupPath` through a temp file and a rename (then calls
// `afterWrite`, where the folder is copied elsewhere); import checks the
// whole file, replaces the store's values in one write and reloads the menu
// so every screen starts from the restored progress. A faulty file or a
// failed write changes nothing.
engine::SaveBackupAction MakeSaveBackupAction(engine::Game& game, std::string backupPath,
                                              std::function<void()> afterWrite = {});

}  // namespace sdlfront

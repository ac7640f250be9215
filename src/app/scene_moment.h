// What `shot` and `layout` share: the input script of --inputs, the store a
// scene is played on, and the scene played up to a moment.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/input_script.h"

namespace engine {
class Game;
class Log;
class SettingsStore;
}  // namespace engine

namespace scene_moment {

// Reads and parses the script at `path`; false after a line on stderr that
// names the command ("dragbike shot: ...").
bool LoadInputs(const char* command, const std::string& path,
                std::vector<input_script::Event>& out);
// A fresh store in memory (empty path) or the named file, with bikes for both
// riders if it has none.
std::unique_ptr<engine::SettingsStore> OpenStore(const std::string& path, engine::Log& log);
// Says on stderr when the script reaches a control the scene lacks.
void WarnOfMissingControls(input_script::Player& player, const engine::Game& game,
                           const char* command);

}  // namespace scene_moment

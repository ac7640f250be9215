/*
 * Shared set-up for commands that play a scene from an input script. The script is read and parsed
 * into events, a settings store is opened and given its presets, and a callback on the script
 * player reports controls the scene lacks. Text from files, errors or scenes passes through
 * engine::Printable before it reaches stderr.
 */
#include "app/scene_moment.h"

#include <cstdio>

#include "app/fresh_store.h"
#include "app/numbers.h"
#include "engine/game.h"
#include "engine/text_safety.h"
#include "engine/scene.h"
#include "engine/settings_store.h"

namespace scene_moment {

bool LoadInputs(const char* command, const std::string& path,
                std::vector<input_script::Event>& out) {
  std::string text, error;
  if (!input_script::ReadScriptFile(path, text, error)) {
    std::fprintf(stderr, "dragbike %s: --inputs: %s\n", command, engine::Printable(error).c_str());
    return false;
  }
  auto parsed = input_script::Parse(text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "dragbike %s: %s: %s\n", command, engine::Printable(path).c_str(),
                 engine::Printable(parsed.error).c_str());
    return false;
  }
  // Reached only when both steps succeeded, so a failed load leaves the caller's events as they
  // were.
  out = std::move(parsed.events);
  return true;
}

std::unique_ptr<engine::SettingsStore> OpenStore(const std::string& path, engine::Log& log) {
  std::unique_ptr<engine::SettingsStore> store;
  if (path.empty()) store = std::make_unique<engine::MemorySettingsStore>();
  else store = engine::OpenSqliteSettingsStore(path, log);
  PresetFreshStore(*store);
  return store;
}

void WarnOfMissingControls(input_script::Player& player, const engine::Game& game,
                           const char* command) {
  // The callback keeps a reference to the game and the bare command pointer, so both must outlive
  // its last call.
  player.onApply = [&game, command](const input_script::Event& e, bool found, double now) {
    if (!found)
      std::fprintf(stderr, "dragbike %s: line %d: no control named '%s' in scene '%s' at %.3f s\n",
                   command, e.line, engine::Printable(e.control).c_str(),
                   game.scene() ? engine::Printable(game.scene()->name()).c_str() : "", now);
  };
}

}  // namespace scene_moment

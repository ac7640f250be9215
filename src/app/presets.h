// The store as the menus would leave it for a headless race, and the scenes
// the headless commands can load.
#pragma once

#include "app/run_options.h"

namespace engine {
class Game;
class SettingsStore;
}  // namespace engine

// Writes the race options into the store the way the menus would (bikes
// through the catalogue, mode, distance, difficulty, gear tools).
void PresetStore(engine::SettingsStore& store, const RunOptions& options);
// Every scene the headless commands can load.
void RegisterHeadlessScenes(engine::Game& game);

// What `shot` and `layout` do to a store that never saw the menu: the first
// start's bike for the player (Pelnox::StartNewPlayer), a bike for the
// opponent, and neutral tuning.
#pragma once

namespace engine {
class SettingsStore;
}

void PresetFreshStore(engine::SettingsStore& store);

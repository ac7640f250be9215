// What a headless command does to a store that never saw the menu: give it
// bikes for both riders and neutral tuning, as a first start would.
#pragma once

namespace engine {
class SettingsStore;
}

void PresetFreshStore(engine::SettingsStore& store);

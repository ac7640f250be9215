// What `shot` and `layout` do to a store that never saw the menu: the
// garage's first bike for both riders and neutral tuning, as the headless
// race does (a fixed start for pictures; the window's first start is
// Pelnox::StartNewPlayer's).
#pragma once

namespace engine {
class SettingsStore;
}

void PresetFreshStore(engine::SettingsStore& store);

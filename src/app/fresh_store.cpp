/*
 * Gives a settings store starting values for both bike choices and the tuning, leaving alone what
 * already has an entry.
 */
#include "app/fresh_store.h"

#include <string_view>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/settings_store.h"

namespace {
bool Written(const engine::SettingsStore& store, std::string_view key) {
  for (const auto& e : store.Entries())
    if (e.key == key) return true;
  return false;
}
}  // namespace

void PresetFreshStore(engine::SettingsStore& store) {
  if (!Written(store, Keys::SoCapSo)) Pelnox::SetOpenDragBike(store, 1, 0);
  if (!Written(store, Keys::SoCapSoAI)) Pelnox::SetOpenDragBike(store, 0, 0);
  // The first key answers for all six: when it has an entry, none of them is written.
  if (!Written(store, Keys::DragToolOf(1)))
    for (int g = 1; g <= 6; ++g) store.SetFloat(Keys::DragToolOf(g), 0.5f);
}

// The race the benchmarks run: the last Open bike against itself, hard
// opponent, neutral tuning, as the menu would leave it in the store.
#pragma once

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/settings_store.h"

inline void PresetBenchRace(engine::SettingsStore& store) {
  store.SetInt(Keys::HePlayer, 0);
  store.SetInt(Keys::XeDangChon0, 19);
  Pelnox::SetOpenDragBike(store, 1, 19);
  store.SetInt(Keys::HeAI, 0);
  store.SetInt(Keys::XeDangChonAI0, 19);
  Pelnox::SetOpenDragBike(store, 0, 19);
  store.SetInt(Keys::RaceLevel, 2);
  for (int g = 1; g <= 6; ++g) store.SetFloat(Keys::DragToolOf(g), 0.5f);
}

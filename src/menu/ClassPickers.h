// Steps the class pickers and the other bike loaders share: finding a class
// group's bike picker, refreshing the picker of a class, and loading a bike
// of a class through its catalogue loader.
#pragma once

#include <cstdint>

#include "data/Pelnox.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "menu/ChonXe_Ogirinal.h"
#include "menu/ChonXe_Open.h"
#include "menu/ChonXe_TwoStroke.h"
#include "menu/ChonXe_TwoValve.h"

namespace menu_class {

template <class Picker>
Picker* PickerIn(engine::GameObject* group) {
  return group ? group->GetComponentInChildren<Picker>() : nullptr;
}

// RefreshXe of the picker of class k; nothing for a class outside 0..3.
inline void RefreshXeOf(int k, ChonXe_Open* open, ChonXe_Ogirinal* ogirinal,
                        ChonXe_TwoStroke* twoStroke, ChonXe_TwoValve* twoValve) {
  switch (k) {
    case 0: if (open) open->RefreshXe(); break;
    case 1: if (ogirinal) ogirinal->RefreshXe(); break;
    case 2: if (twoStroke) twoStroke->RefreshXe(); break;
    case 3: if (twoValve) twoValve->RefreshXe(); break;
    default: break;
  }
}

// The catalogue loader of class k with bike `id`, into the player's record for
// Object 1 and the opponent's otherwise; nothing for a class outside 0..3.
inline void LoadDragBike(engine::SettingsStore& store, int k, std::uint8_t Object, int id) {
  Pelnox::SetDragBikeOfClass(store, k, Object, id);
}

}  // namespace menu_class

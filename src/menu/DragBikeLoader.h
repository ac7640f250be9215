// A bike loader that runs every frame (the menu keeps both stored bike records
// on the selected bikes): while nothing in the store has changed since its last
// load of the same bike, loading again would write only the values the keys
// already hold, so it is skipped.
#pragma once

#include <cstdint>

#include "data/Pelnox.h"
#include "engine/settings_store.h"

namespace menu_class {

class DragBikeLoader {
 public:
  // Pelnox::SetDragBikeOfClass, unless it would change nothing.
  void Load(engine::SettingsStore& store, int k, std::uint8_t Object, int id) {
    const std::uint64_t now = store.Revision();
    if (now != 0 && now == revision_ && k == k_ && Object == object_ && id == id_) return;
    Pelnox::SetDragBikeOfClass(store, k, Object, id);
    revision_ = store.Revision();
    k_ = k;
    object_ = Object;
    id_ = id;
  }

 private:
  std::uint64_t revision_ = 0;  // the store's, right after the last load
  int k_ = -1, id_ = -1;
  std::uint8_t object_ = 0;
};

}  // namespace menu_class

// Steps every show-model picker shares: show one entry of a list with the
// rest of its first `count` entries hidden. Empty slots are skipped and an
// index outside the list shows nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"

namespace menu_show {

inline engine::GameObject* Entry(const std::vector<engine::GameObject*>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)];
}

// Same end state as hiding all then showing one, but the shown entry is never
// hidden in between: pickers run every frame and a hide-show flicker would
// restart the model's appear animation each time.
inline void ShowOnly(const std::vector<engine::GameObject*>& list, int count, int index) {
  engine::GameObject* keep = Entry(list, index);
  for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i) {
    engine::GameObject* o = list[static_cast<size_t>(i)];
    if (o && o != keep) o->SetActive(false);
  }
  if (keep) keep->SetActive(true);
}

}  // namespace menu_show

// Steps every show-model picker shares: hide the first `count` entries of a
// list, show one entry, and read an entry's name. Empty slots are skipped and
// an index outside the list shows nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/game_object.h"

namespace menu_show {

inline engine::GameObject* Entry(const std::vector<engine::GameObject*>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)];
}

inline void HideFirst(const std::vector<engine::GameObject*>& list, int count) {
  for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i)
    if (auto* o = list[static_cast<size_t>(i)]) o->SetActive(false);
}

inline void ShowOnly(const std::vector<engine::GameObject*>& list, int count, int index) {
  HideFirst(list, count);
  if (auto* o = Entry(list, index)) o->SetActive(true);
}

}  // namespace menu_show

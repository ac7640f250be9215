// Steps every show-model picker shares: show one entry of a list with the
// rest of its first `count` entries hidden, and name the shown entry on a
// label. Empty slots are skipped and an index outside the list shows nothing.
#pragma once

#include <cstddef>
#include <span>

#include "engine/game_object.h"
#include "engine/ui.h"

namespace menu_show {

using List = std::span<engine::GameObject* const>;

inline engine::GameObject* Entry(List list, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

// Same end state as hiding all then showing one, but the shown entry is never
// hidden in between: pickers run every frame and a hide-show flicker would
// restart the model's appear animation each time.
inline void ShowOnly(List list, int count, int index) {
  engine::GameObject* keep = Entry(list, index);
  for (int i = 0; i < count && static_cast<std::size_t>(i) < list.size(); ++i) {
    engine::GameObject* o = list[static_cast<std::size_t>(i)];
    if (o && o != keep) o->SetActive(false);
  }
  if (keep) keep->SetActive(true);
}

inline void HideAll(List list) { ShowOnly(list, static_cast<int>(list.size()), -1); }

// The label takes the scene-object name of the entry; no entry, no change.
inline void ShowName(engine::Text* label, List list, int index) {
  engine::GameObject* shown = Entry(list, index);
  if (label && shown) label->text = shown->name;
}

}  // namespace menu_show

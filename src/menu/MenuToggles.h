// Steps every locking toggle group of the menu shares: a member is found on
// its object, cleared (off, then tappable again), or locked on with the rest
// of its group cleared.
#pragma once

#include <initializer_list>

#include "engine/game_object.h"
#include "engine/ui.h"

namespace menu_toggle {

inline engine::Toggle* ToggleIn(engine::GameObject* o) {
  return o ? o->GetComponent<engine::Toggle>() : nullptr;
}

inline void Clear(engine::Toggle* t) {
  if (!t) return;
  t->SetIsOn(false);
  t->interactable = true;
}

// `on` can no longer be tapped off; every other member is cleared, in order.
inline void LockOn(engine::Toggle* on, std::initializer_list<engine::Toggle*> group) {
  on->interactable = false;
  for (engine::Toggle* t : group)
    if (t != on) Clear(t);
}

// Clears the whole group, then switches member `id` on without raising its
// change event (the caller runs the enable step once). Null when no member
// has that id.
inline engine::Toggle* SwitchOnQuietly(int id, std::initializer_list<engine::Toggle*> group) {
  for (engine::Toggle* t : group) Clear(t);
  if (id < 0 || id >= static_cast<int>(group.size())) return nullptr;
  engine::Toggle* chosen = group.begin()[id];
  if (chosen) chosen->SetIsOnWithoutNotify(true);
  return chosen;
}

}  // namespace menu_toggle

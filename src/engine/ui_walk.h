// Visits the shown objects of a scene in hierarchy order (roots in creation
// order, then depth-first): the order the screen is drawn in, so later
// objects are on top.
#pragma once

#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

template <class F>
void VisitShown(engine::GameObject& o, F& f, int depth) {
  if (!o.alive() || !o.activeSelf()) return;
  f(o, depth);
  for (engine::GameObject* c : o.children()) VisitShown(*c, f, depth + 1);
}

template <class F>
void ForEachShown(const engine::Scene& scene, F&& f) {
  for (const auto& o : scene.objects())
    if (o->parent() == nullptr) VisitShown(*o, f, 0);
}

}  // namespace engine

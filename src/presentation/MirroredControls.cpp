/*
 * Awake records how the listed rects were built and applies the current choice; Update applies it
 * again when the player's option differs from what is shown.
 */
#include "presentation/MirroredControls.h"

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/ui.h"

void MirroredControls::Awake() {
  homes_.clear();
  for (engine::GameObject* o : Objects)
    if (auto* r = o ? o->GetComponent<engine::RectTransform>() : nullptr)
      homes_.push_back({r, r->anchor, r->pivot, r->offset});
  Apply(game().playerOptions().mirrored);
}

void MirroredControls::Update() {
  const bool want = game().playerOptions().mirrored;
  if (shown_ != (want ? 1 : 0)) Apply(want);
}

void MirroredControls::Apply(bool mirrored) {
  for (const Home& h : homes_) {
    // Worked from the stored home, so repeated swaps never add up: anchor 0.2 becomes 0.8, offset
    // 30 becomes -30.
    h.rect->anchor = {mirrored ? 1 - h.anchor.x : h.anchor.x, h.anchor.y};
    h.rect->pivot = {mirrored ? 1 - h.pivot.x : h.pivot.x, h.pivot.y};
    h.rect->offset = {mirrored ? -h.offset.x : h.offset.x, h.offset.y};
  }
  shown_ = mirrored ? 1 : 0;
}

/*
 * Taps the guide button for the player if the preferences do not yet mark it as seen, then marks
 * it.
 */
#include "session/first_start.h"

#include "engine/game.h"
#include "engine/scene.h"
#include "session/pointer_router.h"
#include "session/prefs.h"

namespace session {

FirstStartGuide::FirstStartGuide(Prefs& prefs)
    : prefs_(&prefs), pending_(prefs.GetInt(kSeenKey, 0) == 0) {}

void FirstStartGuide::Frame(engine::Game& game) {
  if (!pending_ || !game.scene() || game.adverts().Showing()) return;
  engine::GameObject* open = FindShownControl(*game.scene(), "btn_guide");
  // Until the button is shown pending_ stays set, and the next frame looks again.
  if (!open) return;
  PointerRouter::Tap(game, *open);
  pending_ = false;
  prefs_->SetInt(kSeenKey, 1);  // shown once, read or skipped
}

}  // namespace session

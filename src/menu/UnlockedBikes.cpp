#include "menu/UnlockedBikes.h"

#include <utility>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"

// Runs when the board is first shown, which is after the win raised the level.
void UnlockedBikes::Start() {
  const int level = store().GetInt(Keys::PlayerLevel);
  text_.assign("UNLOCKED: ");
  bool any = false;
  for (int he = 0; he < 4; ++he)
    for (int xe = 0; xe < Pelnox::BikeCount(he); ++xe)
      if (Pelnox::LayLevelCuaXe(he, xe) == level && level > 0) {
        if (any) text_ += ", ";
        any = true;
        // Names are short: no heap of their own.
        text_ += BikeName ? BikeName(he, xe) : std::to_string(xe + 1);
      }
  // The reserved buffer goes to the label as it is.
  if (auto* t = gameObject().GetComponent<engine::Text>()) std::swap(t->text, text_);
  if (!any) gameObject().SetActive(false);
}

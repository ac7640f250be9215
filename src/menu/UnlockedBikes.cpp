#include "menu/UnlockedBikes.h"

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"

// Runs when the board is first shown, which is after the win raised the level.
void UnlockedBikes::Start() {
  const int level = store().GetInt(Keys::PlayerLevel);
  std::string names;
  for (int he = 0; he < 4; ++he)
    for (int xe = 0; xe < Pelnox::BikeCount(he); ++xe)
      if (Pelnox::LayLevelCuaXe(he, xe) == level && level > 0) {
        if (!names.empty()) names += ", ";
        names += BikeName ? BikeName(he, xe) : std::to_string(xe + 1);
      }
  if (auto* t = gameObject().GetComponent<engine::Text>()) t->text = "UNLOCKED: " + names;
  if (names.empty()) gameObject().SetActive(false);
}

// Decides a race scene's result the way a test wants it: who touches the line
// first, after a false start or not. After a win of the opponent's the
// player's own finish follows a couple of ticks later (the result then shows
// the player's time under the winner's).
#pragma once

#include <functional>

#include "race/GameConTroller.h"

namespace testing_support {

inline void FinishRace(GameConTroller& gct, bool playerFirst, bool falseStart,
                       const std::function<void(int)>& ticks) {
  if (falseStart) gct.DeLoi();
  if (playerFirst) {
    gct.VeDich();
  } else {
    gct.AIVeDich();
    ticks(2);
    gct.VeDich();  // the player's own time
  }
}

}  // namespace testing_support

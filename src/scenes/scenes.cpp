#include "scenes/scenes.h"

#include "engine/game.h"

// Each scene builder adds its own line here.
void RegisterGameScenes(engine::Game& game) {
  (void)game;
}

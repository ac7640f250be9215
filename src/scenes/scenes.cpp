#include "scenes/scenes.h"

#include "engine/game.h"
#include "scenes/RaceScene.h"

// Each scene builder adds its own line here.
void RegisterGameScenes(engine::Game& game) {
  game.RegisterScene("2k", BuildRaceScene);
}

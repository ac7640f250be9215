#include "scenes/scenes.h"

#include "engine/game.h"
#include "scenes/MenuScene.h"
#include "scenes/RaceScene.h"
#include "scenes/StartupScene.h"

// Each scene builder adds its own line here.
void RegisterGameScenes(engine::Game& game) {
  game.RegisterScene("2k", BuildRaceScene);
  game.RegisterScene(kStartupScene, BuildStartupScene);
  game.RegisterScene("MenuGame", BuildMenuScene);
}

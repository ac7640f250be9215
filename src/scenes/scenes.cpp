#include "scenes/scenes.h"

#include "data/Keys.h"
#include "engine/game.h"
#include "scenes/MenuScene.h"
#include "scenes/RaceScene.h"
#include "scenes/StartupScene.h"

// Each scene builder adds its own line here.
void RegisterGameScenes(engine::Game& game) {
  // Whatever a store file holds, the scenes only ever read legal values.
  game.UseKeyRules(Keys::All());
  game.RegisterScene("2k", BuildRaceScene);
  game.RegisterScene(kStartupScene, BuildStartupScene);
  game.RegisterScene("MenuGame", BuildMenuScene);
}

#include "menu/LevelBoard.h"

#include <cstdint>
#include <string>

#include "data/Keys.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/ui.h"

void LevelBoard::Awake() {
  if (LevelText) leveltext = LevelText->GetComponent<engine::Text>();
}

void LevelBoard::Start() {
  // The race shows the board after raising the level, so this is the new one.
  if (leveltext)
    leveltext->text = std::to_string(std::int64_t{store().GetInt(Keys::PlayerLevel)} + 1);
}

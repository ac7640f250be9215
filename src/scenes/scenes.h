// Registers every scene of the game with the engine by name.
#pragma once

namespace engine {
class Game;
}

// The start-up scene's name; the game starts there.
inline constexpr const char* kStartupScene = "Startup";

// Also makes the game read the store through the key table's ranges.
void RegisterGameScenes(engine::Game& game);

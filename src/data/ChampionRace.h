// One race of the championship ladder; made by Pelnox::GetChampionRace.
#pragma once

#include <cstdint>

struct ChampionRace {
  std::int32_t HePlayer = 0;  // player's bike class
  std::int32_t XePlayer = 0;  // player's bike index in that class
  std::int32_t HeAI = 0;      // opponent's bike class
  std::int32_t XeAI = 0;      // opponent's bike index
  std::int32_t LevelAI = 0;   // opponent difficulty ("RaceLevel")
  std::int32_t Distance = 0;  // "DuongChay": 0 near, 1 far
};

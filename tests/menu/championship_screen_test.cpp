// The championship screen says which bike is the player's and how hard the
// ladder's opponent rides at the player's level.
#include <gtest/gtest.h>

#include <string>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "menu_fixture.h"

namespace {

using menu_test::MenuFixture;

class menuChampionshipScreen : public MenuFixture {};

TEST_F(menuChampionshipScreen, NamesThePlayersBikeAndTheDifficulty) {
  struct Case {
    int level;
    const char* difficulty;
  } cases[] = {{0, "DIFFICULTY: EASY"}, {16, "DIFFICULTY: MEDIUM"}, {40, "DIFFICULTY: HARD"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const char* ladder[] = {"EASY", "MEDIUM", "HARD"};
    ASSERT_EQ(std::string(c.difficulty).find(ladder[Pelnox::GetChampionRace(c.level).LevelAI]), 12u)
        << "the ladder's own difficulty";
    g.store.SetInt(Keys::PlayerLevel, c.level);
    Tap("btn_championship");
    g.Ticks(1);
    EXPECT_EQ(TextOf("champ_difficulty"), c.difficulty);
    EXPECT_EQ(TextOf("champ_you"), "YOU");
    // The player's name stands under "YOU", on the player's side.
    const ChampionRace race = Pelnox::GetChampionRace(c.level);
    EXPECT_EQ(TextOf("champ_player_bike"),
              std::string(race.HePlayer == 0 ? "Open" : race.HePlayer == 1 ? "Original" : "Two-Stroke") +
                  " " + std::to_string(race.XePlayer + 1));
    Tap("champ_back");
  }
}

}  // namespace

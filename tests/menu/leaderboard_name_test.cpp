// NAME on the leaderboard: keys that type what the boards may show, OK only
// for 3 to 16 characters, the server's refusal shown with the name kept, and
// the board back (asked again) once the server has taken the name.
#include <string>
#include <vector>

#include "engine/online_boards.h"
#include "menu_fixture.h"

namespace {

// Boards that answer as the test says.
struct Boards : engine::OnlineBoards {
  engine::OnlineBoard board;
  std::string name = "Rider-7Q4K";
  std::vector<std::string> asked;
  Renaming state = Renaming::None;
  std::string status;
  int loads = 0;
  void LoadBoard(int, int, bool) override { ++loads; }
  const engine::OnlineBoard& Board(int, int, bool) const override { return board; }
  void FetchGhost(long long) override {}
  Ghost GhostState(long long) const override { return Ghost::None; }
  std::string Status() const override { return status; }
  std::string Name() const override { return name; }
  void Rename(std::string_view n) override {
    asked.emplace_back(n);
    state = Renaming::Sending;
  }
  Renaming RenameState() const override { return state; }
};

class LeaderboardName : public menu_test::MenuFixture {
 protected:
  bool Usable(const std::string& name) {
    return Obj(name).GetComponent<engine::Button>()->interactable;
  }
  Boards boards;
};

TEST_F(LeaderboardName, TypesWhatTheBoardsTakeAndClosesOnceTheServerHasIt) {
  g.game.SetOnlineBoards(&boards);
  Tap("btn_leaderboard");
  EXPECT_FALSE(Usable("board_rename")) << "ONLINE is off";
  Tap("board_back");
  g.game.playerOptions().online = true;
  Tap("btn_leaderboard");
  ASSERT_TRUE(Usable("board_rename"));
  Tap("board_rename");
  EXPECT_TRUE(Shown("name_panel"));
  EXPECT_FALSE(Shown("leaderboard_panel"));
  EXPECT_EQ(TextOf("name_text"), "Rider-7Q4K_");  // the name the boards show now
  for (int i = 0; i < 12; ++i) Tap("name_del");  // past empty: nothing more
  EXPECT_EQ(TextOf("name_text"), "_");
  Tap("name_key_A");
  Tap("name_key_C");
  EXPECT_FALSE(Usable("name_ok")) << "two characters";
  Tap("name_key_E");
  EXPECT_TRUE(Usable("name_ok"));
  for (int i = 0; i < 20; ++i) Tap("name_key_-");
  EXPECT_EQ(TextOf("name_text"), "ACE-------------") << "16 at most, no cursor once full";

  Tap("name_ok");
  ASSERT_EQ(boards.asked, std::vector<std::string>{"ACE-------------"});
  EXPECT_EQ(TextOf("name_status"), "Asking the server...");
  EXPECT_FALSE(Usable("name_ok"));
  Tap("name_del");  // no typing while the server is asked
  EXPECT_EQ(TextOf("name_text"), "ACE-------------");

  boards.state = engine::OnlineBoards::Renaming::Refused;
  boards.status = "Name not taken: another rider's name reads the same";
  g.Ticks(1);
  EXPECT_EQ(TextOf("name_status"), boards.status);
  EXPECT_EQ(TextOf("name_text"), "ACE-------------") << "the name stays to be changed";
  EXPECT_TRUE(Usable("name_ok"));

  Tap("name_del");
  Tap("name_ok");
  ASSERT_EQ(boards.asked.size(), 2u);
  EXPECT_EQ(boards.asked[1], "ACE------------");
  const int loads = boards.loads;
  boards.state = engine::OnlineBoards::Renaming::Done;
  g.Ticks(1);
  EXPECT_FALSE(Shown("name_panel"));
  EXPECT_TRUE(Shown("leaderboard_panel"));
  EXPECT_EQ(boards.loads, loads + 1) << "the board asked again, with the new name on it";

  Tap("board_rename");  // BACK leaves the name as it was
  Tap("name_key_Q");
  Tap("name_back");
  EXPECT_TRUE(Shown("leaderboard_panel"));
  EXPECT_EQ(boards.asked.size(), 2u);
  g.game.SetOnlineBoards(nullptr);
}

}  // namespace

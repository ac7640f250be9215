// The admin's side of the boards, on a SQLite file: review, hiding, and
// racing a board again.
#include <gtest/gtest.h>

#include "engine/replay.h"
#include "server/boards.h"
#include "server/server_fixture.h"
#include "server/sim_version.h"

namespace {

using namespace server;

// Drives Boards directly, with no HTTP server in between, on a fresh database for each test. A
// recording goes through Verify, its verdict goes to Boards::Submit, and the tests read the result
// back through calls such as Top, Me, Run and Review. Runs enter as ordinary ones through the
// fixture's Submit; a test that needs a held run calls Boards::Submit itself with the held flag
// true. Two tests also edit rows through sql_, to put stored runs under an earlier rules version
// before Reverify moves them.
class Admin : public ::testing::Test {
 protected:
  void SetUp() override {
    sql_ = OpenSql(dir_.path() + "/boards.db");
    boards_.emplace(*sql_);
    boards_->Migrate();
  }
  std::int64_t Device() { return boards_->CreateDevice(RandomSecret(), 1000).id; }
  // A plain counter, "1", "2" and so on: secrets differ within a test, yet each run of the test
  // repeats exactly.
  std::string RandomSecret() { return std::to_string(++secrets_); }
  // A failed verdict is reported but still submitted, since ASSERT_ macros cannot be used in a
  // function that returns a value.
  Submitted Submit(std::int64_t device, const std::string& recording, double at = 1000) {
    const Verdict v = Verify(recording);
    EXPECT_TRUE(v.ok()) << v.error;
    return boards_->Submit(device, kSimVersion, v, false, at);
  }
  // Changes the seed alone, so the recording differs while its control events stay the same; the
  // review test relies on that to make a copy.
  std::string Reseeded(const std::string& recording, std::uint64_t seed) {
    engine::Replay r;
    std::string error, out;
    EXPECT_TRUE(engine::DecodeReplay(recording, r, error));
    r.seed = seed;
    EXPECT_TRUE(engine::EncodeReplay(r, out, error));
    return out;
  }

  // Declaration order matters: members are destroyed in reverse, so the boards go before the
  // connection they were built on, and the connection before its directory.
  servertest::TempDir dir_;
  std::unique_ptr<Sql> sql_;
  std::optional<Boards> boards_;
  int secrets_ = 0;
};

TEST_F(Admin, AHiddenRunLeavesTheBoardAndTheDevicesNextBestTakesItsPlace) {
  // The last three values match the first three arguments of BotRun below; otherwise the runs
  // would land on another board.
  const BoardKey key{kSimVersion, 0, 19, false};
  const std::int64_t a = Device(), b = Device();
  const Submitted quick = Submit(a, servertest::BotRun(0, 19, false, 1, 1.0));
  const Submitted slow = Submit(a, servertest::BotRun(0, 19, false, 2, 0.3));
  const Submitted other = Submit(b, servertest::BotRun(0, 19, false, 3, 0.6));
  // Were quick not the faster, hiding it would leave the device's best unchanged and prove
  // nothing. Three runs give two entries, as a board shows one per device.
  ASSERT_LT(quick.run.et, slow.run.et);
  ASSERT_EQ(boards_->Top(key, 10).size(), 2u);
  ASSERT_EQ(boards_->Me(key, a)->run, quick.run.run);

  ASSERT_TRUE(boards_->HideRun(quick.run.run));
  EXPECT_EQ(boards_->Me(key, a)->run, slow.run.run);
  const auto top = boards_->Top(key, 10);
  ASSERT_EQ(top.size(), 2u);
  std::vector<std::int64_t> shown = {top[0].run, top[1].run};
  // Looks for the runs anywhere in the list, because nothing here settles whether slow or other is
  // quicker.
  EXPECT_NE(std::find(shown.begin(), shown.end(), slow.run.run), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), other.run.run), shown.end());
  EXPECT_FALSE(boards_->Ghost(quick.run.run));
  // Every rank counted from the buckets matches the order shown.
  for (const Entry& e : top) {
    const auto info = boards_->Run(e.run);
    ASSERT_TRUE(info && info->rank);
    EXPECT_EQ(*info->rank, e.rank);
  }
  EXPECT_FALSE(boards_->HideRun(99999));
}

TEST_F(Admin, AHiddenNameGoesBackToTheGeneratedOne) {
  const std::int64_t a = Device();
  // Read before the rename, as the generated name is what HideName must bring back.
  const std::string generated = boards_->Run(Submit(a, servertest::BotRun(1, 0, false, 4)).run.run)->name;
  ASSERT_TRUE(boards_->Rename(a, "Rude Name", "rude name"));
  EXPECT_EQ(boards_->Top({kSimVersion, 1, 0, false}, 1).at(0).name, "Rude Name");
  ASSERT_TRUE(boards_->HideName(a));
  EXPECT_EQ(boards_->Top({kSimVersion, 1, 0, false}, 1).at(0).name, generated);
}

TEST_F(Admin, ReviewListsCopiedEventsMachineReactionsAndHeldRuns) {
  const std::string run = servertest::BotRun(2, 3, false, 5, 1.0);
  const std::int64_t original = Device(), copier = Device(), honest = Device();
  Submit(original, run);
  const Submitted copy = Submit(copier, Reseeded(run, 12345));  // the same events
  Submit(honest, servertest::BotRun(2, 3, false, 6, 0.4));
  const Verdict held = Verify(servertest::BotRun(2, 4, false, 7));
  ASSERT_TRUE(held.ok());
  // Goes to bike 4, a board with no other run, so the empty Top shows that a held run is not
  // ranked.
  const Submitted h = boards_->Submit(honest, kSimVersion, held, true, 1000);
  EXPECT_EQ(h.outcome, Submitted::Outcome::Held);
  EXPECT_TRUE(boards_->Top({kSimVersion, 2, 4, false}, 10).empty());

  const auto items = boards_->Review(2000);
  auto listed = [&](std::int64_t device, std::int64_t run, const std::string& word) {
    for (const auto& i : items)
      if (i.device == device && i.run == run && i.why.find(word) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(listed(copier, copy.run.run, "same control events"));
  EXPECT_TRUE(listed(honest, h.run.run, "best possible"));
  // The honest device may be listed for its held run only; its ordinary run on bike 3 must raise
  // no suspicion.
  for (const auto& i : items) EXPECT_FALSE(i.device == honest && i.run != h.run.run) << i.why;

  // Reactions of 0 to 2 ticks, again and again, with no red light.
  const std::int64_t bot = Device();
  for (int i = 0; i < 5; ++i) {
    Verdict v = Verify(servertest::BotRun(0, 3 + i, false, 10 + i));
    ASSERT_TRUE(v.ok());
    // Overwrites the verified reaction with about 0.0083 s, so the result does not hang on how the
    // bot launches.
    v.reaction = 1.0 / 120;
    boards_->Submit(bot, kSimVersion, v, false, 1000);
  }
  const auto later = boards_->Review(2000);
  bool machine = false;
  for (const auto& i : later) machine |= i.device == bot && i.why.find("reactions") != std::string::npos;
  EXPECT_TRUE(machine);
}

// A run held for review that the admin finds honest takes its place; only a
// held run can be approved.
TEST_F(Admin, AnApprovedHeldRunTakesItsPlaceOnTheBoard) {
  const BoardKey key{kSimVersion, 0, 7, false};
  std::vector<Verdict> runs;  // quickest first
  for (int seed = 1; seed <= 3; ++seed) runs.push_back(Verify(servertest::BotRun(0, 7, false, seed, 0.3 * seed)));
  for (const Verdict& v : runs) ASSERT_TRUE(v.ok()) << v.error;
  // Sorted by measured time, so the test need not assume how the bot's settings order the runs.
  // The strict checks below rule out ties.
  std::sort(runs.begin(), runs.end(), [](const Verdict& x, const Verdict& y) { return x.et < y.et; });
  ASSERT_LT(runs[0].et, runs[1].et);
  ASSERT_LT(runs[1].et, runs[2].et);
  const std::int64_t a = Device(), b = Device();
  // Device a gets the middle time and b the slowest, with b's quickest held. Approval must
  // therefore swap them: b goes from rank 2 to 1, a from 1 to 2.
  const Submitted other = boards_->Submit(a, kSimVersion, runs[1], false, 1000);
  const Submitted slower = boards_->Submit(b, kSimVersion, runs[2], false, 1000);
  const Submitted held = boards_->Submit(b, kSimVersion, runs[0], true, 1000);
  ASSERT_EQ(held.outcome, Submitted::Outcome::Held);
  ASSERT_EQ(boards_->Me(key, b)->run, slower.run.run);

  ASSERT_TRUE(boards_->ApproveRun(held.run.run));
  const auto top = boards_->Top(key, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].run, held.run.run);
  EXPECT_EQ(boards_->Me(key, b)->rank, 1);
  EXPECT_EQ(boards_->Me(key, a)->rank, 2);
  EXPECT_TRUE(boards_->Ghost(held.run.run));
  // In turn: a run already approved, one that was never held, and an id that does not exist.
  for (const std::int64_t run : {held.run.run, other.run.run, std::int64_t{99999}})
    EXPECT_FALSE(boards_->ApproveRun(run)) << run;
}

TEST_F(Admin, ABoardRacedAgainKeepsRunsThatStillFinishAndMovesOldRulesRuns) {
  const std::int64_t a = Device(), b = Device();
  const Submitted one = Submit(a, servertest::BotRun(1, 7, true, 8));
  Submit(b, servertest::BotRun(1, 7, true, 9));
  const auto same = boards_->Reverify({kSimVersion, 1, 7, true}, kSimVersion);
  EXPECT_EQ(same, std::make_pair(2, 0));
  EXPECT_EQ(boards_->Top({kSimVersion, 1, 7, true}, 10).size(), 2u);
  EXPECT_EQ(boards_->Run(one.run.run)->et, one.run.et);

  // Runs stored under older rules join the current board raced again.
  sql_->Query("UPDATE runs SET sim = ?", {static_cast<std::int64_t>(kSimVersion - 1)});
  // Both tables still describe the boards from before the version change; left in place, they
  // would keep Top from starting empty.
  sql_->Exec("DELETE FROM bests; DELETE FROM rank_counts;");
  EXPECT_TRUE(boards_->Top({kSimVersion, 1, 7, true}, 10).empty());
  // The key names the board the runs join, the last argument the version they are taken from.
  const auto moved = boards_->Reverify({kSimVersion, 1, 7, true}, kSimVersion - 1);
  EXPECT_EQ(moved, std::make_pair(2, 0));
  const auto top = boards_->Top({kSimVersion, 1, 7, true}, 10);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_TRUE(top[0].et == one.run.et || top[1].et == one.run.et);
}

// New rules bring a new bound: a run moved from older rules that is now
// quicker than the best possible is held for review, not ranked.
TEST_F(Admin, ARunMovedFromOlderRulesQuickerThanPossibleIsHeld) {
  const std::int64_t a = Device(), b = Device();
  const Submitted quick = Submit(a, servertest::BotRun(1, 7, true, 8));
  const Submitted fair = Submit(b, servertest::BotRun(1, 7, true, 9));
  // The bound and the query below both pick out the quick run by its time alone, so the times must
  // differ.
  ASSERT_NE(quick.run.et, fair.run.et);
  sql_->Query("UPDATE runs SET sim = ?", {static_cast<std::int64_t>(kSimVersion - 1)});
  sql_->Exec("DELETE FROM bests; DELETE FROM rank_counts;");
  // Exact comparison works because racing the same recording again gives the same time. For
  // example, 10.000 against a bound of 10.001 is held, while a time equal to its bound is ranked.
  const BestPossible bound = [&](const Verdict& v) -> std::optional<double> {
    if (v.et == quick.run.et) return v.et + 0.001;  // a millisecond under the best possible
    return v.et;                                     // exactly the best possible: fair
  };
  // The first count includes the held run: two were moved, though only one is ranked.
  EXPECT_EQ(boards_->Reverify({kSimVersion, 1, 7, true}, kSimVersion - 1, bound), std::make_pair(2, 0));
  const auto top = boards_->Top({kSimVersion, 1, 7, true}, 10);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].et, fair.run.et);
  // Finding the row under the current version shows that a held run is moved too, not left behind.
  const auto held = sql_->Query("SELECT status FROM runs WHERE sim = ? AND et = ?",
                                {static_cast<std::int64_t>(kSimVersion), quick.run.et});
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(AsInt(held[0][0]), kHeld);
  bool listed = false;
  for (const auto& i : boards_->Review(5000)) listed |= i.device == a;
  EXPECT_TRUE(listed) << "a held run is listed for review";
}

}  // namespace

// The personal bests file: bests and their recordings survive a restart
// exactly, and a damaged or foreign file is reported once and never written
// over with less.
#include "session/bests.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/store_files.h"
#include "engine/log.h"
#include "engine/replay.h"

namespace fs = std::filesystem;
using session::Best;
using session::BestKey;
using session::Bests;
using store_files::ReadBytes;
using store_files::TempDir;
using store_files::WriteBytes;

namespace {

// A slip whose finishing time is et. On the near line that is the eighth-mile time and the later
// figures stay unset; on the far line the eighth is 65% of it, so 9.87 gives 6.4155.
SlipCard Card(double et, bool far) {
  SlipCard c;
  c.reaction_s = 0.1234567890123;
  c.t60ft_s = 1.0 / 3;  // no short decimal form
  c.t330ft_s = 3.25;
  c.eighth_et_s = far ? et * 0.65 : et;
  c.eighth_trap_kmh = 151.06;
  if (far) {
    c.t1000ft_s = et - 0.4;
    c.quarter_et_s = et;
    c.quarter_trap_kmh = 188.5;
  }
  return c;
}

// Two of these differ only by their seed, which is how a test tells which recording it got back.
engine::Replay SomeReplay(std::uint64_t seed) {
  engine::Replay r;
  r.seed = seed;
  r.scene = "2k";
  r.ticks = 99;
  r.events.push_back({5, engine::ReplayEvent::Kind::Press, 12, "clutch", 0});
  return r;
}

std::string FileOf(const TempDir& t) { return (t.path() / Bests::kFileName).string(); }

}  // namespace

// Writes with one Bests, then reads the folder with a second one, so whatever the second finds
// must have come from disk.
TEST(sessionBests, BestsAndRecordingsSurviveARestartExactly) {
  TempDir t;
  const BestKey nearOpen{0, 19, false}, farTwoStroke{2, 8, true};
  int saves = 0;
  {
    engine::CaptureLog log;
    Bests b(t.path().string(), &log);
    b.SetOnSaved([&] { ++saves; });
    EXPECT_EQ(b.Find(nearOpen), nullptr) << "a fresh start";
    ASSERT_TRUE(b.Record(nearOpen, Card(6.123456789012345, false), 6.123456789012345));
    ASSERT_TRUE(b.Record(farTwoStroke, Card(9.87, true), 9.87));
    ASSERT_TRUE(b.AttachReplay(farTwoStroke, SomeReplay(7)));
    ASSERT_TRUE(b.AttachReplay(farTwoStroke, SomeReplay(8)));  // replaces the first
    // Two records and two attached recordings: each successful change calls the callback once.
    EXPECT_EQ(saves, 4);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  }
  engine::CaptureLog log;
  Bests b(t.path().string(), &log);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  ASSERT_EQ(b.size(), 2u);
  const Best* n = b.Find(nearOpen);
  ASSERT_NE(n, nullptr);
  // Compared without a tolerance, so the text form must carry enough digits to give back the same
  // double.
  EXPECT_EQ(n->et, 6.123456789012345);
  EXPECT_EQ(n->slip, Card(6.123456789012345, false)) << "every figure to the bit, nulls as nulls";
  EXPECT_TRUE(n->replay.empty());
  const Best* f = b.Find(farTwoStroke);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->slip, Card(9.87, true));
  engine::Replay back;
  std::string error;
  ASSERT_TRUE(b.LoadReplay(farTwoStroke, back, error)) << error;
  EXPECT_EQ(back.seed, 8u);
  EXPECT_EQ(back.events, SomeReplay(8).events);
  // This best exists but has no recording, which must be a failure and not an empty replay.
  EXPECT_FALSE(b.LoadReplay(nearOpen, back, error));
  EXPECT_EQ(b.Find({0, 19, true}), nullptr) << "the far strip is another best";

  // Owner-only, no temporary left, and only the latest recording kept.
  struct stat st {};
  ASSERT_EQ(::stat(FileOf(t).c_str(), &st), 0);
  // The mask leaves the permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int files = 0;
  for (const auto& e : fs::directory_iterator(t.path())) {
    ++files;
    EXPECT_EQ(e.path().extension() == ".tmp" || e.path().extension() == ".part", false) << e.path();
  }
  // The near best has no recording, and the one with seed 7 went when seed 8 replaced it.
  EXPECT_EQ(files, 2) << "bests.txt and one recording";

  // A new best drops the old run's recording: it is not this run's.
  const std::string oldRecording = f->replay;
  // The name was copied because f points into b, and the next Record changes that entry.
  ASSERT_FALSE(oldRecording.empty());
  ASSERT_TRUE(fs::exists(t.path() / oldRecording));
  ASSERT_TRUE(b.Record(farTwoStroke, Card(9.5, true), 9.5));
  EXPECT_TRUE(b.Find(farTwoStroke)->replay.empty());
  EXPECT_FALSE(fs::exists(t.path() / oldRecording));
}

TEST(sessionBests, ADamagedFileIsReportedOnceAndNothingIsLost) {
  const std::string header = "dragbike bests 1\n";
  // Fields run: class, bike, line, time, recording, then the slip from the reaction onwards, with
  // "-" for a figure that is absent. The negative reaction here is valid, unlike the -86400 in a
  // case below.
  const std::string good =
      "best 0 19 near 6.5 - -0.02 1.1 3.3 6.5 150 - - - 0\n"  // a clutch let go early
      "best 1 3 far 10.25 best-1-3-far-2.replay 0.3 1.2 3.4 6.9 140 9.8 10.25 180 0\n";
  struct Case {
    const char* what;
    std::string bytes;
    // The two good lines count wherever the header is accepted, so an odd line costs only itself.
    // An unknown header makes the whole file unreadable, good lines included.
    std::size_t readable;  // bests read from it
    bool writable;         // written back (with its odd lines as they were)
  } cases[] = {
      {"a line of noise", header + good + "#!@ not a best\n", 2, true},
      {"a number that is not one", header + good + "best 0 4 near nan - - - - - - - - - 0\n", 2,
       true},
      {"a figure out of any range", header + good + "best 0 4 near 1e999 - - - - - - - - - 0\n", 2,
       true},
      // Hand-edited figures no run has: they would print as hundreds of digits.
      {"a time no run takes", header + good + "best 0 4 near 1e300 - - - - 1e300 - - - - 0\n", 2,
       true},
      {"a trap no bike reaches", header + good + "best 0 4 near 7 - - - - 7 1e300 - - - 0\n", 2,
       true},
      {"a negative time", header + good + "best 0 4 near 7 - - -1.5 - 7 150 - - - 0\n", 2, true},
      {"a red light of a day", header + good + "best 0 4 near 7 - -86400 - - 7 150 - - - 0\n", 2,
       true},
      {"a recording outside the folder",
       header + good + "best 0 4 near 7 ../../settings.db - - - - - - - - 0\n", 2, true},
      {"a line cut short", header + good + "best 0 4 near 7 - 0.2\n", 2, true},
      {"the same best twice", header + good + "best 0 19 near 5.0 - - - - 5 - - - - 0\n", 2, true},
      {"another version", "dragbike bests 2\n" + good, 0, false},
      {"not a bests file", "SQLite format 3\n" + good, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir t;
    WriteBytes(FileOf(t), c.bytes);
    engine::CaptureLog log;
    // The file is read and any damage reported during construction, before anything is recorded.
    Bests b(t.path().string(), &log);
    EXPECT_EQ(b.size(), c.readable);
    ASSERT_EQ(log.lines.size(), 1u) << "reported once";
    EXPECT_NE(log.lines[0].find(FileOf(t)), std::string::npos) << log.lines[0];
    EXPECT_EQ(b.writable(), c.writable);

    // A new best, twice: kept either way; the file never loses a line.
    const bool saved = b.Record({2, 1, false}, Card(7.5, false), 7.5);
    // The same key again with a faster time, so it replaces the 7.5 and adds no second best.
    b.Record({2, 1, false}, Card(7.25, false), 7.25);
    EXPECT_EQ(b.Find({2, 1, false})->et, 7.25) << "kept in memory at least";
    const std::string after = ReadBytes(FileOf(t));
    if (!c.writable) {
      EXPECT_FALSE(saved);
      EXPECT_EQ(after, c.bytes) << "never written over";
      EXPECT_EQ(log.lines.size(), 1u) << "the refusal is not reported again";
      // The checks below compare the old file with a rewritten one, and here nothing was written.
      continue;
    }
    EXPECT_TRUE(saved);
    // Every line of the old file is still in the new one, word for word.
    for (std::size_t pos = header.size(); pos < c.bytes.size();) {
      // Relies on the bytes ending in a line break. Without one, end would be npos, pos would wrap
      // to 0 and the loop would never finish.
      const std::size_t end = c.bytes.find('\n', pos);
      const std::string line = c.bytes.substr(pos, end - pos);
      // This covers the odd lines as well: the second "best 0 19 near" must still be there
      // although it isn't counted.
      EXPECT_NE(after.find(line + "\n"), std::string::npos) << "lost: " << line;
      pos = end + 1;
    }
    Bests again(t.path().string(), &log);
    // One more than before, since both records share a key. The kept odd lines still don't count
    // as bests.
    EXPECT_EQ(again.size(), c.readable + 1);
  }
}

TEST(sessionBests, AFolderThatCannotBeReadIsLeftAlone) {
  TempDir t;
  fs::create_directory(FileOf(t));  // a folder where the file should be: reads fail
  engine::CaptureLog log;
  Bests b(t.path().string(), &log);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_FALSE(b.writable());
  EXPECT_FALSE(b.Record({0, 1, false}, Card(8, false), 8));
  // A save that moved a new file into place or cleared the path first would show up here.
  EXPECT_TRUE(fs::is_directory(FileOf(t)));
  // Record returned false because nothing reached the disk, yet the best is still held for this
  // session.
  EXPECT_NE(b.Find({0, 1, false}), nullptr);

  fs::create_directory(t.path() / "empty");
  WriteBytes(t.path() / "empty" / Bests::kFileName, "");
  Bests empty((t.path() / "empty").string(), &log);
  EXPECT_TRUE(empty.writable()) << "an empty file is a fresh start";
  EXPECT_TRUE(empty.Record({0, 1, false}, Card(8, false), 8));

  Bests memory("", &log);  // no store folder: memory only, no complaint
  EXPECT_TRUE(memory.Record({0, 1, false}, Card(8, false), 8));
  // A recording lives in a file of its own, so without a folder there is nowhere to attach it.
  EXPECT_FALSE(memory.AttachReplay({0, 1, false}, SomeReplay(1)));
  // All three objects share this log, so the single line is the first one's: neither the empty
  // file nor the missing folder added a complaint.
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(sessionBests, TheFolderIsBesideTheStore) {
  EXPECT_EQ(Bests::FolderBeside("/home/p/.local/share/dragbike/settings.db"),
            "/home/p/.local/share/dragbike/bests");
  // A bare file name means the current folder, written out as "./".
  EXPECT_EQ(Bests::FolderBeside("settings.db"), "./bests");
  // No store path gives no folder, and an empty folder is what puts Bests in its memory-only mode.
  EXPECT_EQ(Bests::FolderBeside(""), "");
}


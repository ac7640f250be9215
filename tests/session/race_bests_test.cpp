// The session's personal bests over real races: a run that beats the best
// becomes it, with its recording; later races get the best on the slip panel
// and ride its ghost; a recording that no longer plays back is dropped with a
// message and the time stays.
#include "session/race_bests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/store_files.h"
#include "engine/replay.h"
#include "presentation/GhostRider.h"
#include "presentation/TimeSlipPanel.h"
#include "race/TimeSlip.h"
#include "race/race_rig.h"

namespace fs = std::filesystem;
using race_rig::RaceSetup;
using race_rig::Rig;
using session::BestKey;
using session::Bests;
using session::RaceBests;
using store_files::TempDir;

namespace {

// A window's session in small: the game, its recorder and the bests kept in
// a folder, told of every tick and recording as the front end tells them.
struct Session {
  TempDir dir;
  engine::CaptureLog bestsLog;
  std::unique_ptr<Bests> bests = std::make_unique<Bests>(dir.path().string(), &bestsLog);
  std::unique_ptr<RaceBests> front = std::make_unique<RaceBests>(*bests);
  Rig rig;
  engine::Recorder recorder{"2k"};

  Session() {
    recorder.onFinished = [this](const engine::Replay& r) { front->Recorded(r); };
    rig.game.SetRecorder(&recorder);
  }
  ~Session() { rig.game.SetRecorder(nullptr); }

  // A race launched `after` s past the go lamp (a false start below zero),
  // shifting at `shiftAt` percent, run on past the player's finish.
  void Race(const RaceSetup& s, double after, float shiftAt = 86) {
    rig.Start(s);
    front->AfterTick(rig.game);
    rig.AutoShift(shiftAt);
    auto shifting = rig.each;
    rig.each = [this, shifting] {
      shifting();
      front->AfterTick(rig.game);
    };
    rig.GoodLaunch(after < 0, after < 0 ? 0 : after);
    TimeSlip& slip = *rig.scene().FindComponent<TimeSlip>();
    ASSERT_TRUE(rig.RunUntil([&] { return RaceEt(slip.player(), slip.far()).has_value(); }, 60));
    rig.Run(1);
  }
  // Leaves the race the way the result screen does; its recording is handed in.
  void Leave() {
    rig.game.LoadScene("MenuGame");
    front->AfterTick(rig.game);
  }
  const SlipCard& Run() { return rig.scene().FindComponent<TimeSlip>()->player(); }
  TimeSlipPanel& Panel() { return *rig.scene().FindComponent<TimeSlipPanel>(); }
  GhostRider& Ghost() { return *rig.scene().FindComponent<GhostRider>(); }
  void Restart() {
    bests = std::make_unique<Bests>(dir.path().string(), &bestsLog);
    front = std::make_unique<RaceBests>(*bests);
  }
};

const BestKey kKey{0, 19, false};

}  // namespace

TEST(sessionRaceBests, ARunThatBeatsTheBestBecomesIt) {
  Session s;
  const RaceSetup setup;  // open 19, near
  ASSERT_EQ(RaceBests::KeyOf(s.rig.store).bikeClass, 0);

  // The first finished run is the first best; it has nothing to race yet.
  // Its late shifts leave room for a quicker run (a launch alone moves the
  // elapsed time by less than the thousandth a best needs).
  s.Race(setup, 0.3, 95);
  EXPECT_FALSE(s.Ghost().riding());
  EXPECT_FALSE(s.Panel().best());
  EXPECT_TRUE(s.Panel().showsNewBest());
  const SlipCard first = s.Run();
  ASSERT_NE(s.bests->Find(kKey), nullptr);
  EXPECT_EQ(s.bests->Find(kKey)->et, *first.eighth_et_s);
  EXPECT_EQ(s.bests->Find(kKey)->slip, first);
  EXPECT_TRUE(s.bests->Find(kKey)->replay.empty()) << "the recording comes as the race is left";
  s.Leave();
  ASSERT_FALSE(s.bests->Find(kKey)->replay.empty());

  // Quicker shifts and off the line: the panel has the old best, the ghost
  // rides it, and the run takes its place.
  s.Race(setup, 0.1);
  ASSERT_TRUE(s.Panel().best());
  EXPECT_EQ(*s.Panel().best(), first);
  EXPECT_TRUE(s.Ghost().riding());
  ASSERT_TRUE(s.Ghost().gap(GhostRider::kEighth));
  EXPECT_LT(*s.Ghost().gap(GhostRider::kEighth), 0) << "ahead of the old best";
  EXPECT_TRUE(s.Panel().showsNewBest());
  const SlipCard second = s.Run();
  ASSERT_LT(*second.eighth_et_s, *first.eighth_et_s - 0.001);
  EXPECT_EQ(s.bests->Find(kKey)->slip, second);
  s.Leave();
  const std::string secondRecording = s.bests->Find(kKey)->replay;
  ASSERT_FALSE(secondRecording.empty());

  // Slower, and then a false start: neither is a best; the best stays.
  for (double after : {0.45, -1.0}) {
    SCOPED_TRACE(after < 0 ? "false start" : "slower");
    s.Race(setup, after, 95);
    EXPECT_EQ(*s.Panel().best(), second);
    EXPECT_FALSE(s.Panel().showsNewBest());
    s.Leave();
    EXPECT_EQ(s.bests->Find(kKey)->slip, second);
    EXPECT_EQ(s.bests->Find(kKey)->replay, secondRecording);
  }
  int recordings = 0;
  for (const auto& e : fs::directory_iterator(s.dir.path()))
    recordings += e.path().extension() == ".replay";
  EXPECT_EQ(recordings, 1) << "only the best's own";

  // Another bike and the far strip are bests of their own.
  RaceSetup far = setup;
  far.distance = 1;
  s.Race(far, 0.3);
  EXPECT_FALSE(s.Panel().best());
  EXPECT_FALSE(s.Ghost().riding());
  s.Leave();
  EXPECT_EQ(s.bests->Find({0, 19, true})->et, *s.bests->Find({0, 19, true})->slip.quarter_et_s);

  // A new session reads them back and races the same ghost.
  s.Restart();
  s.Race(setup, 0.45);
  EXPECT_EQ(*s.Panel().best(), second);
  EXPECT_TRUE(s.Ghost().riding());
  // The HUD's gap is the slip's own: elapsed time from the line, best against run.
  const SlipCard& run = s.Run();
  ASSERT_TRUE(s.Ghost().gap(GhostRider::k60ft) && run.t60ft_s && second.t60ft_s);
  EXPECT_NEAR(*s.Ghost().gap(GhostRider::k60ft), *run.t60ft_s - *second.t60ft_s, 1e-6);
  EXPECT_TRUE(s.bestsLog.lines.empty()) << s.bestsLog.lines.front();
}

TEST(sessionRaceBests, AGhostOffInTheSettingsIsNotRidden) {
  Session s;
  s.Race(RaceSetup{}, 0.3);
  s.Leave();
  s.rig.game.playerOptions().ghost = false;
  s.Race(RaceSetup{}, 0.3);
  EXPECT_FALSE(s.Ghost().riding());
  EXPECT_FALSE(s.rig.Shown("GhostBike"));
  EXPECT_TRUE(s.Panel().best()) << "the best is still the best";
}

// The recording kept for a best no longer gives that run: the ghost is not
// shown wrong but dropped, once, with a message; the time and slip stay.
TEST(sessionRaceBests, ARecordingThatNoLongerPlaysBackIsDropped) {
  struct Case {
    const char* what;
    void (*spoil)(const fs::path& recording, const fs::path& other);
    const char* message;
  } cases[] = {
      {"damaged", [](const fs::path& r, const fs::path&) { store_files::WriteBytes(r, "noise\n"); },
       "not a dragbike replay"},
      {"gone", [](const fs::path& r, const fs::path&) { fs::remove(r); }, "cannot read"},
      {"another run",
       [](const fs::path& r, const fs::path& o) {
         fs::copy_file(o, r, fs::copy_options::overwrite_existing);
       },
       "another run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    // A slower run's recording (early shifts), to pass off as the best's.
    s.Race(RaceSetup{}, 0.2, 70);
    s.Leave();
    const fs::path other = s.dir.path() / "other.replay";
    fs::copy_file(s.dir.path() / s.bests->Find(kKey)->replay, other);
    s.Race(RaceSetup{}, 0.2);
    s.Leave();
    const SlipCard best = s.bests->Find(kKey)->slip;
    const fs::path recording = s.dir.path() / s.bests->Find(kKey)->replay;
    c.spoil(recording, other);

    s.Restart();
    s.Race(RaceSetup{}, 0.6);
    EXPECT_FALSE(s.Ghost().riding());
    ASSERT_EQ(s.bestsLog.lines.size(), 1u);
    EXPECT_NE(s.bestsLog.lines[0].find("dropped"), std::string::npos) << s.bestsLog.lines[0];
    EXPECT_NE(s.bestsLog.lines[0].find(c.message), std::string::npos) << s.bestsLog.lines[0];
    EXPECT_EQ(s.bests->Find(kKey)->slip, best) << "the time stays";
    EXPECT_EQ(*s.Panel().best(), best);
    EXPECT_TRUE(s.bests->Find(kKey)->replay.empty());
    s.Leave();
    s.Race(RaceSetup{}, 0.6);  // not tried again
    EXPECT_EQ(s.bestsLog.lines.size(), 1u);
    s.Restart();
    EXPECT_EQ(s.bests->Find(kKey)->slip, best) << "written down without the recording";
    EXPECT_TRUE(s.bests->Find(kKey)->replay.empty());
  }
}


namespace {

// A launch practice is no race to best: a best from a race stays the only
// one, the practice rides no ghost and its starts record no best, however good.
TEST(sessionRaceBests, APracticeMakesNoBestAndRidesNoGhost) {
  Session s;
  s.Race(RaceSetup{}, 0.3);
  s.Leave();
  const SlipCard kept = s.bests->Find(kKey)->slip;
  RaceSetup practice;
  practice.mode = GameConTroller::kLaunchPractice;
  s.rig.Start(practice);
  s.front->AfterTick(s.rig.game);
  s.rig.each = [&s] { s.front->AfterTick(s.rig.game); };
  EXPECT_FALSE(s.Ghost().riding());
  s.rig.ChargedLaunch(0.05);
  s.rig.Run(6);  // two starts and more
  s.Leave();
  EXPECT_EQ(s.bests->Find(kKey)->slip, kept);
}

}  // namespace

// The ghost: a recorded race played back into a track, ridden in a later race
// without changing it, and the HUD gap to it at each mark.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/replay.h"
#include "engine/format.h"
#include "presentation/GhostRider.h"
#include "presentation/TimeSlipPanel.h"
#include "race/race_rig.h"
#include "session/ghost_run.h"

using race_rig::RaceSetup;
using race_rig::RecordRace;
using race_rig::Rig;

namespace {

// The player's front past the start line by race clock, sampled by the test
// itself after every tick from the first after the go lamp on.
struct Measured {
  GhostTrack track;
  std::optional<double> go;  // the go lamp's tick's clock: the race clock's zero
  void Sample(Rig& rig) {
    if (!GameConTroller::BatDauDem) return;
    if (!go) go = rig.Now();
    const double rt = rig.Now() - *go;
    if (rt <= 0) return;  // the go lamp's own tick
    const double front = rig.Obj("Player1").transform().position().z + 1.0;  // box: 2 long
    const double d = front - rig.Obj("Vach_XuatPhat").transform().position().z;
    if (track.t.empty() || rt > track.t.back()) {
      track.t.push_back(rt);
      track.d.push_back(d);
    }
  }
};

GhostTrack TrackOf(const engine::Replay& replay) {
  GhostRun run;
  std::string error;
  EXPECT_TRUE(ReplayGhost(replay, run, error)) << error;
  return run.track;
}

// Everything a race leaves behind that the result is made of.
struct Outcome {
  std::vector<std::string> trace;
  float playerZ = 0, aiZ = 0, playerTime = 0, aiTime = 0;
  std::string timeText, speedText;
  std::uint64_t random = 0, randomInc = 0;
  std::vector<std::string> objects;

  bool operator==(const Outcome&) const = default;
};

std::string Flatten(const race_rig::Record& r) {
  std::string s = r.event;
  for (const auto& [k, v] : r.num) s += " " + k + "=" + std::to_string(v);
  for (const auto& [k, v] : r.str) s += " " + k + "=" + v;
  return s;
}

// Races `s` with a launch `after` s past the go lamp; with a ghost when
// `ghost` is given, or played back from `best` once the scene has loaded and
// ticked, as the window does it. The rig is left on the finished race.
Outcome Race(Rig& rig, const RaceSetup& s, double after, const GhostTrack* ghost,
             Measured* measured = nullptr, const engine::Replay* best = nullptr) {
  rig.Start(s);
  if (ghost) {
    EXPECT_TRUE(RideGhost(rig.scene(), *ghost));
  }
  if (best) {
    EXPECT_TRUE(RideGhost(rig.scene(), TrackOf(*best)));
  }
  rig.AutoShift(86);
  if (measured) {
    auto shifting = rig.each;
    rig.each = [&rig, measured, shifting] {
      shifting();
      measured->Sample(rig);
    };
  }
  rig.GoodLaunch(false, after);
  EXPECT_TRUE(rig.RunUntil([] { return GameConTroller::DaCoKetQua; }, 60));
  rig.Run(2);
  Outcome o;
  for (const auto& r : rig.trace.records) o.trace.push_back(Flatten(r));
  o.playerZ = rig.Obj("Player1").transform().position().z;
  o.aiZ = rig.Obj("AI").transform().position().z;
  o.playerTime = rig.gct().ThoiGianChayPlayer1;
  o.aiTime = rig.gct().ThoiGianChayAI;
  o.timeText = rig.TextOf("TimeText");
  o.speedText = rig.TextOf("SpeedText");
  o.random = rig.game.random().GetState().state;
  o.randomInc = rig.game.random().GetState().inc;
  for (const auto& obj : rig.scene().objects()) o.objects.push_back(obj->name);
  return o;
}

constexpr double kNearUnits = 201 * 3.6, kFarUnits = 402 * 3.6;

}  // namespace

TEST(ghostTrack, DistanceAndTimeBetweenSamples) {
  GhostTrack t;
  t.t = {0, 1, 2};
  t.d = {-1, 4, 10};
  struct Case {
    double at, d;
  } cases[] = {{-0.5, -1}, {0, -1}, {0.5, 1.5}, {1, 4}, {1.5, 7}, {2, 10}, {3, 10}};
  std::size_t cursor = 0;
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(t.DistanceAt(c.at, cursor), c.d) << "at " << c.at;
  EXPECT_DOUBLE_EQ(t.DistanceAt(0.25, cursor), 0.25) << "a clock that went back";

  EXPECT_DOUBLE_EQ(*t.TimeAt(-5), 0) << "already past it at the go lamp";
  EXPECT_DOUBLE_EQ(*t.TimeAt(1.5), 0.5);
  EXPECT_DOUBLE_EQ(*t.TimeAt(7), 1.5);
  EXPECT_DOUBLE_EQ(*t.TimeAt(10), 2);
  EXPECT_FALSE(t.TimeAt(10.5)) << "never got there";
  EXPECT_FALSE(GhostTrack{}.TimeAt(0));
  EXPECT_DOUBLE_EQ(GhostTrack{}.DistanceAt(1, cursor), 0);
}

// The track of a recorded race is where that race's bike went, tick by tick.
TEST(ghostTrack, FromARecordedRaceIsTheRaceItself) {
  for (int distance : {0, 1}) {
    SCOPED_TRACE(distance ? "far" : "near");
    RaceSetup s;
    s.distance = distance;
    s.aiBike = 0;  // one the player beats: the race clock stops at the player's finish
    Rig rig;
    Measured seen;
    engine::Recorder recorder("2k");
    engine::Replay replay;
    recorder.onFinished = [&replay](const engine::Replay& r) { replay = r; };
    rig.game.SetRecorder(&recorder);
    Race(rig, s, 0.15, nullptr, &seen);
    seen.Sample(rig);  // the last tick's
    recorder.Finish(rig.game);
    rig.game.SetRecorder(nullptr);

    GhostRun run;
    std::string error;
    ASSERT_TRUE(ReplayGhost(replay, run, error)) << error;
    ASSERT_GT(run.track.t.size(), 500u);
    // Played back, the same ticks give the same distances, up to the run-out.
    ASSERT_LE(run.track.t.size(), seen.track.t.size());
    for (std::size_t i = 0; i < run.track.t.size(); ++i) {
      ASSERT_EQ(run.track.t[i], seen.track.t[i]) << "sample " << i;
      ASSERT_EQ(run.track.d[i], seen.track.d[i]) << "sample " << i;
    }
    EXPECT_LT(run.track.d.front(), 0) << "the front waits behind the line";
    const double finish =
        double{rig.Obj(distance ? "FarDistanceObject" : "Vach_Dich").transform().position().z} -
        double{rig.Obj("Vach_XuatPhat").transform().position().z};
    EXPECT_NEAR(finish, distance ? kFarUnits : kNearUnits, 1e-3);
    EXPECT_GE(run.track.d.back(), finish);
    EXPECT_EQ(run.finishT, *seen.track.TimeAt(finish));
    ASSERT_EQ(rig.TextOf("WIN_UI"), "YOU WIN");
    ASSERT_TRUE(rig.Shown("WIN_UI"));
    // The race's own clock stopped at the finish line's contact, a tick or so on.
    EXPECT_NEAR(run.finishT, rig.gct().ThoiGianChayPlayer1, 2.0 / 120);
  }
}

TEST(ghostTrack, ARecordingThatCannotBeAGhostIsRefused) {
  Rig rig;
  engine::Replay race = RecordRace(rig, RaceSetup{});

  struct Case {
    const char* what;
    void (*spoil)(engine::Replay&);
    const char* message;
  } cases[] = {
      {"another scene", [](engine::Replay& r) { r.scene = "NoSuchScene"; }, "no scene named"},
      {"not a race", [](engine::Replay& r) { r.scene = "MenuGame"; }, "not of a race"},
      {"a control this build has not got",
       [](engine::Replay& r) { r.events.front().control = "warp_drive"; }, "warp_drive"},
      {"stopped before the finish", [](engine::Replay& r) { r.ticks = 600; }, "never reaches"},
      // Room is not taken from the count (that aborted), nor is it played out.
      {"never launched, with more ticks than any file holds",
       [](engine::Replay& r) {
         r.events.clear();
         r.ticks = 4'000'000'000;
       },
       "never reaches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Replay r = race;
    c.spoil(r);
    GhostRun run;
    std::string error;
    EXPECT_FALSE(ReplayGhost(r, run, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_TRUE(run.track.empty());
  }
}

// Playing the best back beside a race must leave that race's flags alone.
TEST(ghostTrack, PlayingBackKeepsTheRaceOnScreen) {
  Rig best;
  const engine::Replay replay = RecordRace(best, RaceSetup{});
  Rig rig;
  rig.Start(RaceSetup{});
  rig.GoodLaunch(false);
  ASSERT_TRUE(GameConTroller::BatDauDem && GameConTroller::BatDauChay);
  ASSERT_FALSE(GameConTroller::DaCoKetQua);
  TrackOf(replay);
  EXPECT_TRUE(GameConTroller::BatDauDem);
  EXPECT_TRUE(GameConTroller::BatDauChay);
  EXPECT_FALSE(GameConTroller::DaCoKetQua) << "the replayed race finished, not this one";
}

TEST(ghostRider, ARaceWithAGhostIsTheSameRace) {
  Rig best;
  const engine::Replay recorded = RecordRace(best, RaceSetup{}, 0.1);
  const GhostTrack ghost = TrackOf(recorded);
  for (int distance : {0, 1}) {
    for (bool playedBackAtLoad : {false, true}) {
      SCOPED_TRACE(std::string(distance ? "far" : "near") +
                   (playedBackAtLoad ? ", played back beside the loaded race" : ""));
      RaceSetup s;
      s.distance = distance;
      Rig plain, ridden;
      const Outcome without = Race(plain, s, 0.3, nullptr);
      const Outcome with = playedBackAtLoad ? Race(ridden, s, 0.3, nullptr, nullptr, &recorded)
                                            : Race(ridden, s, 0.3, &ghost);
      EXPECT_TRUE(ridden.scene().FindComponent<GhostRider>()->riding());
      EXPECT_TRUE(ridden.Shown("GhostBike"));
      EXPECT_FALSE(plain.Shown("GhostBike"));
      EXPECT_EQ(without.trace, with.trace);
      EXPECT_GT(with.trace.size(), 100u);
      EXPECT_TRUE(without == with);
      EXPECT_FALSE(with.timeText.empty());
    }
  }
}

// Riding the very run that made the ghost: level at every mark, to the bit.
TEST(ghostRider, GapsToItsOwnRunAreZero) {
  struct Case {
    const char* what;
    int distance;
    double clock;  // game clock when the race loads
    double within;  // s; a late clock's doubles round at 1e-9 s, far under the ms shown
  } cases[] = {{"near", 0, 0, 0}, {"far", 1, 0, 0},
               // The race's go time is a float: this far on it is ms off its tick.
               {"near, ten hours into the session", 0, 36000 + 1.0 / 240, 1e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int distance = c.distance;
    RaceSetup s;
    s.distance = distance;
    Rig best;
    const GhostTrack ghost = TrackOf(RecordRace(best, s));
    Rig rig;
    engine::Time::State clock = rig.game.time().GetState();
    clock.time = clock.unscaledTime = c.clock;
    clock.frames = std::llround(c.clock * 120);
    rig.game.time().SetState(clock);
    Race(rig, s, 0.15, &ghost);
    const GhostRider& g = *rig.scene().FindComponent<GhostRider>();
    const std::size_t raced = distance ? GhostRider::kMarks : GhostRider::kEighth + 1;
    for (std::size_t m = 0; m < GhostRider::kMarks; ++m) {
      SCOPED_TRACE(GhostRider::MarkName(m));
      if (m < raced) {
        ASSERT_TRUE(g.gap(m));
        if (c.within == 0)
          EXPECT_EQ(*g.gap(m), 0.0);
        else
          EXPECT_NEAR(*g.gap(m), 0.0, c.within);
      } else {
        EXPECT_FALSE(g.gap(m)) << "not a mark of a near race";
      }
    }
  }
}

// A worse launch than the best's (its charge full at green; here the throttle
// is let go so early that the charge has drained) and a later one: behind at every mark by the two
// tracks' elapsed times from the start line, the reaction left out, as the
// slip's VS BEST row counts; the label naming the mark (in the player's units)
// with the sign, up a while and then gone. On the HUD and on the slip the
// gaps read the same.
TEST(ghostRider, TheHudShowsTheGapAtEachMark) {
  Rig best;
  const engine::Replay bestRun = RecordRace(best, RaceSetup{}, 0.1, 86, 2, true);
  GhostRun ghostRun;
  std::string error;
  ASSERT_TRUE(ReplayGhost(bestRun, ghostRun, error)) << error;
  const GhostTrack& ghost = ghostRun.track;
  struct Units {
    bool feet;
    const char* at60;
    const char* atFinish;
  };
  for (const Units u :
       {Units{false, "ET 18 M  +", "ET 201 M  +"}, Units{true, "ET 60 FT  +", "ET 1/8 MILE  +"}}) {
    SCOPED_TRACE(u.feet ? "feet" : "metres");
    Rig rig;
    rig.game.playerOptions().feet = u.feet;
    rig.Start(RaceSetup{});
    ASSERT_TRUE(RideGhost(rig.scene(), ghost));
    rig.scene().FindComponent<TimeSlipPanel>()->SetBest(ghostRun.slip);
    rig.AutoShift(86);
    Measured seen;
    auto shifting = rig.each;
    rig.each = [&] {
      shifting();
      seen.Sample(rig);
    };
    GhostRider& g = *rig.scene().FindComponent<GhostRider>();
    g.GapShownFor = 0.5f;  // well inside the time from one mark to the next
    EXPECT_FALSE(rig.Shown("GhostGap"));
    rig.Press("clutch");
    rig.Tick();
    rig.Press("throttle");
    rig.Run(0.3);
    rig.Release("throttle");
    ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 6));
    rig.Run(0.35);
    rig.Release("clutch");
    ASSERT_TRUE(rig.RunUntil([&] { return g.gap(GhostRider::k60ft).has_value(); }, 10));
    rig.Tick();
    EXPECT_TRUE(rig.Shown("GhostGap"));
    const std::string at60 = rig.TextOf("GhostGap_Text");
    EXPECT_EQ(at60.rfind(u.at60, 0), 0u) << at60;
    EXPECT_EQ(rig.Obj("GhostGap_Text").GetComponent<engine::Text>()->color.r, 255) << "red: behind";
    EXPECT_GT(g.ghostDistance(), 0) << "the ghost is under way";
    // Its wheels have turned as far as it rolled (radius 0.33).
    const double turns = g.ghostDistance() / (2 * M_PI * 0.33);
    const engine::Quat spun =
        engine::Quat::Euler(static_cast<float>((turns - std::floor(turns)) * 360), 0, 0);
    for (const char* wheel : {"GhostWheelFront", "GhostWheelRear"}) {
      const engine::Quat q = rig.Obj(wheel).transform().localRotation;
      EXPECT_NEAR(q.x, spun.x, 5e-5) << wheel;
      EXPECT_NEAR(q.w, spun.w, 5e-5) << wheel;
    }
    rig.Run(0.45);
    EXPECT_TRUE(rig.Shown("GhostGap"));
    rig.Run(0.1);
    EXPECT_FALSE(rig.Shown("GhostGap"));
    EXPECT_FALSE(g.gap(GhostRider::k330ft));

    ASSERT_TRUE(rig.RunUntil([&] { return g.gap(GhostRider::kEighth).has_value(); }, 60));
    rig.Tick();
    const double marks[] = {65.837, 362.102, kNearUnits};
    const char* vsBest[] = {"SlipBest_1", "SlipBest_2", "SlipBest_3"};  // 60 ft, 330 ft, the line
    for (std::size_t m = 0; m <= GhostRider::kEighth; ++m) {
      SCOPED_TRACE(GhostRider::MarkName(m));
      ASSERT_TRUE(g.gap(m));
      const double et = *seen.track.TimeAt(marks[m]) - *seen.track.TimeAt(0);
      const double bestEt = *ghost.TimeAt(marks[m]) - *ghost.TimeAt(0);
      EXPECT_NEAR(*g.gap(m), et - bestEt, 1e-6);  // the two samplings of one race
      EXPECT_GT(*g.gap(m), 0.05) << "the charge had drained";
      rig.Tick();
      EXPECT_EQ(rig.TextOf(vsBest[m]), "+" + engine::FormatF3(*g.gap(m)));
    }
    EXPECT_EQ(rig.TextOf("GhostGap_Text").rfind(u.atFinish, 0), 0u) << rig.TextOf("GhostGap_Text");
    EXPECT_TRUE(rig.Shown("GhostGap")) << "the finish's gap stays up over the result";
  }
}

TEST(ghostRider, TheSettingTurnsItOff) {
  Rig best;
  const GhostTrack ghost = TrackOf(RecordRace(best, RaceSetup{}));
  {
    Rig rig;
    rig.game.playerOptions().ghost = false;
    rig.Start(RaceSetup{});
    EXPECT_FALSE(RideGhost(rig.scene(), ghost));
    rig.Run(1);
    EXPECT_FALSE(rig.Shown("GhostBike"));
  }
  Rig rig;
  rig.Start(RaceSetup{});
  ASSERT_TRUE(RideGhost(rig.scene(), ghost));
  rig.Tick();
  EXPECT_TRUE(rig.Shown("GhostBike"));
  rig.game.playerOptions().ghost = false;  // from the pause's settings
  rig.Tick();
  EXPECT_FALSE(rig.Shown("GhostBike"));
  rig.game.playerOptions().ghost = true;
  rig.Tick();
  EXPECT_TRUE(rig.Shown("GhostBike"));
  EXPECT_FALSE(RideGhost(rig.scene(), GhostTrack{})) << "an empty track rides nothing";
}

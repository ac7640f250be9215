// A race run months into a session is the same race: its times are
// measured from the exact go time, and its timers come due on the same
// ticks, however far the clock has run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/replay.h"
#include "race/GameConTroller.h"
#include "race/TimeSlip.h"
#include "race_rig.h"

namespace {

using race_rig::RaceSetup;
using race_rig::Rig;

struct Played {
  std::string timeText;
  float playerTime = 0, aiTime = 0;  // ThoiGianChayPlayer1, ThoiGianChayAI
  double eighth = 0;      // the slip's eighth-mile time
  long long goTick = -1;  // scene tick of the go lamp
};

// The recording played into a rig of its own, its clock moved on by `age`.
Played PlayAged(const engine::Replay& recorded, double age) {
  engine::Replay replay = recorded;
  replay.clock.time += age;
  replay.clock.unscaledTime += age;
  Rig rig;
  engine::ReplayPlayer player(replay);
  engine::ReplayPlayer::Restore(replay, rig.game);
  rig.game.LoadScene(replay.scene);
  Played p;
  std::string error;
  for (std::int64_t t = 0; t < replay.ticks; ++t) {
    EXPECT_TRUE(player.Before(rig.game, error)) << error;
    rig.game.Tick();
    if (p.goTick < 0 && GameConTroller::BatDauDem) p.goTick = t;
  }
  p.timeText = rig.TextOf("TimeText");
  p.playerTime = rig.gct().ThoiGianChayPlayer1;
  p.aiTime = rig.gct().ThoiGianChayAI;
  p.eighth = rig.scene().FindComponent<TimeSlip>()->player().eighth_et_s.value_or(-1);
  return p;
}

TEST(raceLongSession, TheSameRaceAtAnySessionAgeGivesTheSameTime) {
  Rig rig;
  const engine::Replay race = race_rig::RecordRace(rig, RaceSetup{});
  ASSERT_TRUE(GameConTroller::DaCoKetQua);
  const Played fresh = PlayAged(race, 0);
  ASSERT_EQ(fresh.timeText, rig.TextOf("TimeText"));
  const struct {
    const char* age;
    double seconds;
  } ages[] = {{"an hour", 3600},          {"a day", 86400},         {"a week", 7 * 86400.0},
              {"a month", 30 * 86400.0},   {"a year", 365 * 86400.0},
              {"the longest session a recording holds", engine::Replay::kMaxClockSeconds - 3600}};
  for (const auto& a : ages) {
    SCOPED_TRACE(a.age);
    const Played aged = PlayAged(race, a.seconds);
    EXPECT_EQ(aged.timeText, fresh.timeText);
    EXPECT_EQ(aged.goTick, fresh.goTick) << "the countdown's timers came due on other ticks";
    EXPECT_NEAR(aged.playerTime, fresh.playerTime, 1e-4);
    EXPECT_NEAR(aged.aiTime, fresh.aiTime, 1e-4);
    EXPECT_NEAR(aged.eighth, fresh.eighth, 1e-4);
  }
}

}  // namespace

// The time slip: marks against bikes whose positions are known in closed
// form, then against the per-tick "pos" trace of real races, false starts,
// races stopped short, and the one rule for a new best.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "common/game_fixture.h"
#include "engine/format.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "race/TimeSlip.h"
#include "race/race_rig.h"

using race_rig::RaceSetup;
using race_rig::Rig;

namespace {

// Puts its bike's front at a closed-form distance past the start line each
// tick: 0.6 units behind it until `goAt`, then `speed` units a second (a unit
// a second is a km/h), `slowSpeed` from `slowFrom` on, standing at `stopAt`.
class Mover : public engine::Component {
 public:
  double goAt = 0, speed = 0, slowFrom = 1e9, slowSpeed = 0, stopAt = 1e9;
  void Update() override {
    const double run = std::max(time().time() - goAt, 0.0);
    const double fast = (slowFrom + 0.6) / speed;  // time to reach slowFrom
    double d = run < fast ? -0.6 + speed * run : slowFrom + slowSpeed * (run - fast);
    d = std::min(d, stopAt);
    transform().SetPosition({0, 0, static_cast<float>(d + 1.6 - 1)});
  }
};

// The race scene's geometry: start line at 1.6, the lines 723.6 and 1447.2
// units past it, bikes whose front is 1 unit ahead of their origin.
struct Strip {
  testing_support::HeadlessGame h;
  TimeSlip* slip = nullptr;
  Mover* player = nullptr;
  Mover* ai = nullptr;

  explicit Strip(bool far) {
    h.store.SetInt("DuongChay", far ? 1 : 0);
    h.Load("strip", [this](engine::Scene& s) {
      auto& start = s.CreateObject("Vach_XuatPhat");
      start.transform().SetPosition({0, 0, 1.6f});
      auto& nearLine = s.CreateObject("Vach_Dich");
      nearLine.transform().SetPosition({0, 0, 1.6f + 723.6f});
      auto& farLine = s.CreateObject("FarDistanceObject");
      farLine.transform().SetPosition({0, 0, 1.6f + 1447.2f});
      auto bike = [&](const char* name) {
        auto& o = s.CreateObject(name);
        o.transform().SetPosition({0, 0, 0});
        o.AddComponent<engine::Collider>().size = {0.8f, 1.2f, 2.0f};
        return &o.AddComponent<Mover>();
      };
      player = bike("Player1");
      ai = bike("AI");
      auto& control = s.CreateObject("GameControl");
      slip = &control.AddComponent<TimeSlip>();
      slip->Player1 = &player->gameObject();
      slip->AI = &ai->gameObject();
      slip->StartLine = &start;
      slip->NearLine = &nearLine;
      slip->FarLine = &farLine;
    });
  }
};

// Times to a few microseconds; trap speeds, a distance over a time difference,
// to a few thousandths of a km/h (the positions are floats).
void ExpectNear(const std::optional<double>& got, std::optional<double> want, const char* what,
                double tolerance = 3e-6) {
  if (!want) {
    EXPECT_FALSE(got) << what << " should not be reached, got " << got.value_or(0);
    return;
  }
  ASSERT_TRUE(got) << what << " not measured";
  EXPECT_NEAR(*got, *want, tolerance) << what;
}

}  // namespace

// Constant speeds put every crossing between two ticks; the slip must find it
// exactly, not at either tick around it (a tick here is 8.3 ms).
TEST(timeSlip, MarksAndTrapsOfBikesAtKnownSpeeds) {
  struct Case {
    const char* what;
    bool far;
    double speed, goAt, stopAt;  // units/s; stopAt: the front stands there
  } cases[] = {
      {"near, 187 km/h", false, 187.3, 0.5, 1e9},
      {"far, 263 km/h", true, 263.9, 0.25, 1e9},
      {"far, stopped at 800 units", true, 151.7, 0.1, 800},
      {"near, stopped before 60 ft", false, 90.0, 0.1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Strip strip(c.far);
    strip.player->goAt = c.goAt;
    strip.player->speed = c.speed;
    strip.player->stopAt = c.stopAt;
    strip.h.Seconds(1500 / c.speed + 1);
    const SlipCard& p = strip.slip->player();
    auto at = [&](double mark) -> std::optional<double> {
      if (mark > c.stopAt) return std::nullopt;
      return mark / c.speed;
    };
    auto trap = [&](double mark) -> std::optional<double> {
      return at(mark) ? std::optional<double>(c.speed) : std::nullopt;
    };
    const std::optional<double> none;
    ExpectNear(p.t60ft_s, at(65.837), "60 ft");
    ExpectNear(p.t330ft_s, at(362.102), "330 ft");
    ExpectNear(p.eighth_et_s, at(723.6), "eighth ET");
    ExpectNear(p.eighth_trap_kmh, trap(723.6), "eighth trap", 5e-3);
    ExpectNear(p.t1000ft_s, c.far ? at(1097.28) : none, "1000 ft");
    ExpectNear(p.quarter_et_s, c.far ? at(1447.2) : none, "quarter ET");
    ExpectNear(p.quarter_trap_kmh, c.far ? trap(1447.2) : none, "quarter trap", 5e-3);
    EXPECT_EQ(strip.slip->opponent(), SlipCard{}) << "the opponent never moved";
    EXPECT_NEAR(strip.slip->playerDistance(), std::min(c.stopAt, -0.6 + c.speed * 1e4),
                c.stopAt < 1e8 ? 1e-3 : 1e9);
    EXPECT_EQ(strip.slip->far(), c.far);
  }
}

// The trap is the mean over the last 72.42 units, not the speed at the line:
// a bike that halves its speed 40 units before the line shows the mean.
TEST(timeSlip, TrapSpeedIsTheMeanOverTheLastSixtySixFeet) {
  Strip strip(false);
  strip.player->goAt = 0.1;
  strip.player->speed = 200;
  strip.player->slowFrom = 723.6 - 40;
  strip.player->slowSpeed = 100;
  strip.h.Seconds(8);
  const double trapTime = (72.42 - 40) / 200 + 40 / 100.0;
  ExpectNear(strip.slip->player().eighth_trap_kmh, 72.42 / trapTime, "trap", 5e-3);
  ExpectNear(strip.slip->player().eighth_et_s, (723.6 - 40) / 200 + 40 / 100.0, "ET");
}

// A real race, far line: every figure is what anyone computes from the
// per-tick "pos" events by interpolating between the two ticks around a mark.
TEST(timeSlip, RealRaceAgreesWithItsPositionTrace) {
  for (int distance : {0, 1}) {
    SCOPED_TRACE(distance == 1 ? "far" : "near");
    Rig rig;
    RaceSetup s;
    s.distance = distance;
    s.difficulty = 0;  // the player wins and the opponent is some way behind
    rig.Start(s);
    rig.GoodLaunch(false);
    rig.AutoShift();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.gct().DaCoKetQua; }, 60));
    rig.each = nullptr;
    rig.Run(0.5);
    const TimeSlip* slip = rig.scene().FindComponent<TimeSlip>();
    ASSERT_NE(slip, nullptr);

    const double go = rig.trace.Of("lights").back().num.at("t");
    for (const char* bike : {"player", "ai"}) {
      SCOPED_TRACE(bike);
      const SlipCard& card = std::string_view(bike) == "player" ? slip->player() : slip->opponent();
      std::vector<std::pair<double, double>> pos;
      for (const auto& r : rig.trace.Of("pos", bike)) pos.emplace_back(r.num.at("t"), r.num.at("d"));
      ASSERT_GT(pos.size(), 100u);
      auto cross = [&](double mark) -> std::optional<double> {
        for (size_t i = 1; i < pos.size(); ++i)
          if (pos[i - 1].second < mark && mark <= pos[i].second)
            return pos[i - 1].first + (mark - pos[i - 1].second) /
                                          (pos[i].second - pos[i - 1].second) *
                                          (pos[i].first - pos[i - 1].first);
        return std::nullopt;
      };
      const std::optional<double> start = cross(0);
      ASSERT_TRUE(start);
      auto since = [&](double mark) -> std::optional<double> {
        auto c = cross(mark);
        return c ? std::optional<double>(*c - *start) : std::nullopt;
      };
      auto trap = [&](double mark) -> std::optional<double> {
        auto a = cross(mark - 72.42), b = cross(mark);
        return a && b ? std::optional<double>(72.42 / (*b - *a)) : std::nullopt;
      };
      const double line = distance == 1 ? 1447.2 : 723.6;
      const bool isPlayer = std::string_view(bike) == "player";
      if (isPlayer) {
        ASSERT_TRUE(cross(line)) << "the race was run past its line";
      }
      ExpectNear(card.t60ft_s, since(65.837), "60 ft");
      ExpectNear(card.t330ft_s, since(362.102), "330 ft");
      ExpectNear(card.eighth_et_s, since(723.6), "eighth ET");
      ExpectNear(card.eighth_trap_kmh, trap(723.6), "eighth trap");
      if (distance == 1) {
        ExpectNear(card.t1000ft_s, since(1097.28), "1000 ft");
        ExpectNear(card.quarter_et_s, since(1447.2), "quarter ET");
        ExpectNear(card.quarter_trap_kmh, trap(1447.2), "quarter trap");
      } else {
        EXPECT_FALSE(card.t1000ft_s || card.quarter_et_s || card.quarter_trap_kmh);
      }
      // Not rounded to a tick: the crossing of 60 ft falls between ticks.
      const double ticks = (*start + *card.t60ft_s) * 120;
      EXPECT_GT(std::abs(ticks - std::round(ticks)), 1e-4) << ticks;
      // The launch of this bike, from its own trace line.
      const double launch = rig.trace.Of("launch", bike).at(0).num.at("t");
      ASSERT_TRUE(card.reaction_s);
      EXPECT_NEAR(*card.reaction_s, launch - go, 1e-9);
      EXPECT_FALSE(card.falseStart);
    }
    // The player clutched 0.15 s after the lamp; the opponent goes with it.
    EXPECT_NEAR(*slip->player().reaction_s, 0.15, 0.01);
    EXPECT_EQ(*slip->opponent().reaction_s, 0);

    // The trap speed lies within the speeds the bike had across the trap.
    float lo = 1e9f, hi = 0;
    const double finish = *slip->player().eighth_et_s + (go + *slip->player().reaction_s);
    for (const auto& r : rig.trace.Of("step", "player")) {
      const double t = r.num.at("t");
      if (t < finish - 0.5 || t > finish) continue;
      const float v = static_cast<float>(r.num.at("speed") + r.num.at("bonus"));
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    EXPECT_GE(*slip->player().eighth_trap_kmh, lo - 1);
    EXPECT_LE(*slip->player().eighth_trap_kmh, hi + 1);
  }
}

// The shift chart's figures are the shifts the bike made, in order.
TEST(timeSlip, KeepsThePlayersLaunchAndShifts) {
  Rig rig;
  rig.Start(RaceSetup{});
  rig.GoodLaunch(false);
  rig.AutoShift(92);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.gct().DaCoKetQua; }, 60));
  const TimeSlip& slip = *rig.scene().FindComponent<TimeSlip>();
  const auto launch = rig.trace.Of("launch", "player").at(0);
  EXPECT_TRUE(slip.launch().done);
  EXPECT_FLOAT_EQ(slip.launch().revs, static_cast<float>(launch.num.at("revs")));
  EXPECT_FLOAT_EQ(slip.launch().charge, static_cast<float>(launch.num.at("charge")));
  const auto shifts = rig.trace.Of("shift", "player");
  ASSERT_GE(shifts.size(), 3u);
  ASSERT_EQ(slip.shiftCount(), shifts.size());
  for (size_t i = 0; i < shifts.size(); ++i) {
    const TimeSlip::Shift& s = slip.shift(i);
    EXPECT_EQ(s.from, static_cast<int>(shifts[i].num.at("from")));
    EXPECT_EQ(s.to, static_cast<int>(shifts[i].num.at("to")));
    EXPECT_FLOAT_EQ(s.progress, static_cast<float>(shifts[i].num.at("progress")));
    const std::string& r = shifts[i].str.at("result");
    const TimeSlip::Verdict want = r == "PERFECT" ? TimeSlip::Verdict::Perfect
                                   : r == "early" ? TimeSlip::Verdict::Early
                                   : r == "late"  ? TimeSlip::Verdict::Late
                                                  : TimeSlip::Verdict::None;
    EXPECT_EQ(s.verdict, want) << r;
  }
  EXPECT_EQ(slip.shift(0).verdict, TimeSlip::Verdict::Perfect);
}

// A clutch let go before the lamp: the reaction is negative, by as much as
// the launch came early, and the run can be no best.
TEST(timeSlip, FalseStartHasANegativeReaction) {
  Rig rig;
  rig.Start(RaceSetup{});
  rig.GoodLaunch(true);
  rig.AutoShift();
  ASSERT_TRUE(rig.RunUntil([&] { return rig.gct().DaCoKetQua; }, 60));
  const SlipCard& p = rig.scene().FindComponent<TimeSlip>()->player();
  EXPECT_TRUE(p.falseStart);
  ASSERT_TRUE(p.reaction_s);
  const double launch = rig.trace.Of("launch", "player").at(0).num.at("t");
  const double go = rig.trace.Of("lights").back().num.at("t");
  EXPECT_LT(*p.reaction_s, -0.05);
  EXPECT_NEAR(*p.reaction_s, launch - go, 1e-9);
  ASSERT_TRUE(p.eighth_et_s) << "the run itself is still timed";
  EXPECT_FALSE(IsNewBest(p, false, nullptr));
}

// A race left before anyone finished: marks not reached stay empty, and so
// does the reaction of a lamp that never lit.
TEST(timeSlip, RaceStoppedShortLeavesMarksEmpty) {
  Rig rig;
  rig.Start(RaceSetup{});
  const TimeSlip& slip = *rig.scene().FindComponent<TimeSlip>();
  rig.Run(0.5);
  EXPECT_EQ(slip.player(), SlipCard{});
  EXPECT_EQ(slip.opponent(), SlipCard{});

  rig.GoodLaunch(false);
  rig.AutoShift();
  rig.RunUntil([&] { return slip.playerDistance() > 200; }, 10);
  ASSERT_LT(slip.playerDistance(), 362.102);
  const SlipCard& p = slip.player();
  EXPECT_TRUE(p.reaction_s);
  EXPECT_TRUE(p.t60ft_s);
  EXPECT_FALSE(p.t330ft_s);
  EXPECT_FALSE(p.eighth_et_s);
  EXPECT_FALSE(p.eighth_trap_kmh);
  EXPECT_FALSE(IsNewBest(p, false, nullptr));
}

// In a single run the opponent stands hidden and has no slip at all.
TEST(timeSlip, SingleRunHasNoOpponentCard) {
  Rig rig;
  RaceSetup s;
  s.mode = 1;
  rig.Start(s);
  rig.GoodLaunch(false);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.gct().DaCoKetQua; }, 60));
  const TimeSlip& slip = *rig.scene().FindComponent<TimeSlip>();
  EXPECT_FALSE(slip.opponentRaced());
  EXPECT_EQ(slip.opponent(), SlipCard{});
  EXPECT_TRUE(slip.player().eighth_et_s);
  EXPECT_TRUE(rig.trace.Of("pos", "ai").empty());
}

TEST(timeSlip, NewBestRule) {
  auto card = [](std::optional<double> eighth, std::optional<double> quarter, bool jumped = false) {
    SlipCard c;
    c.eighth_et_s = eighth;
    c.quarter_et_s = quarter;
    c.falseStart = jumped;
    return c;
  };
  const SlipCard best = card(7.0, 11.0), shownLong = card(7.0004, std::nullopt), empty;
  struct Case {
    const char* what;
    SlipCard run;
    bool far;
    const SlipCard* best;
    bool want;
  } cases[] = {
      {"first finished run", card(7.5, std::nullopt), false, nullptr, true},
      {"faster", card(6.9, std::nullopt), false, &best, true},
      {"equal is no best", card(7.0, std::nullopt), false, &best, false},
      {"slower", card(7.1, std::nullopt), false, &best, false},
      {"false start, even faster", card(6.0, std::nullopt, true), false, &best, false},
      {"not finished", card(std::nullopt, std::nullopt), false, nullptr, false},
      {"far: the quarter counts, not the eighth", card(6.5, 11.2), true, &best, false},
      {"far: quarter faster", card(7.2, 10.9), true, &best, true},
      {"far: stopped past the eighth", card(6.5, std::nullopt), true, nullptr, false},
      {"a best with no time is beaten", card(7.5, std::nullopt), false, &empty, true},
      // The slip shows thousandths: a run reading the same time is no best.
      {"a hair quicker, shown the same", card(7.0 - 1e-15, std::nullopt), false, &best, false},
      {"0.0008 quicker, both show 7.000", card(6.9996, std::nullopt), false, &shownLong, false},
      {"a shown thousandth quicker", card(6.9994, std::nullopt), false, &best, true},
      {"far: the quarter to the thousandth", card(6.0, 10.9996), true, &best, false},
      {"far: a shown thousandth quicker", card(7.0, 10.9994), true, &best, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNewBest(c.run, c.far, c.best), c.want) << c.what;
  // The premise of the rows above: those runs and bests read alike.
  EXPECT_EQ(engine::FormatF3(6.9996), "7.000");
  EXPECT_EQ(engine::FormatF3(7.0004), "7.000");
}

// The result's time slip panel and shift chart, filled from real races: the
// figures as measured in the player's units, the gaps to a best the front end
// hands in, the toggle, and a chart that tells PERFECT, early and late apart
// by more than colour.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/format.h"
#include "presentation/TimeSlipPanel.h"
#include "race/TimeSlip.h"
#include "race/race_rig.h"

using race_rig::RaceSetup;
using race_rig::Rig;

namespace {

const std::string kDash = "\u2014";

struct Race {
  Rig rig;
  TimeSlip* slip = nullptr;
  TimeSlipPanel* panel = nullptr;

  // Races to the player's result and a little past it.
  explicit Race(RaceSetup s = {}, bool jump = false) {
    rig.Start(s);
    slip = rig.scene().FindComponent<TimeSlip>();
    panel = rig.scene().FindComponent<TimeSlipPanel>();
    rig.GoodLaunch(jump);
    rig.AutoShift();
    EXPECT_TRUE(rig.RunUntil([&] { return slip->player().eighth_et_s.has_value(); }, 60));
    rig.each = nullptr;
    rig.Run(0.3);
  }
  std::string Text(const char* name) { return rig.TextOf(name); }
  std::string F3(double v) { return engine::FormatF3(v, rig.game.numberFormat()); }
  std::string F1(double v) { return engine::FormatFixed(v, 1, rig.game.numberFormat()); }
};

}  // namespace

TEST(timeSlipPanel, ShowsBothRidersInThePlayersUnits) {
  for (int distance : {0, 1}) {
    SCOPED_TRACE(distance ? "far" : "near");
    RaceSetup s;
    s.distance = distance;
    s.difficulty = 2;  // an opponent close enough to be measured too
    Race r(s);
    if (distance == 1) {
      ASSERT_TRUE(r.rig.RunUntil([&] { return r.slip->player().quarter_et_s.has_value(); }, 60));
    }
    r.rig.Tick();
    ASSERT_TRUE(r.rig.Shown("SlipTable"));
    const SlipCard& p = r.slip->player();
    const SlipCard& o = r.slip->opponent();
    EXPECT_EQ(r.Text("SlipYou_0"), r.F3(*p.reaction_s));
    EXPECT_EQ(r.Text("SlipYou_3"), r.F3(*p.eighth_et_s));
    EXPECT_EQ(r.Text("SlipYou_4"), r.F1(*p.eighth_trap_kmh));
    EXPECT_EQ(r.Text("SlipOpponent_1"), r.F3(*o.t60ft_s));
    EXPECT_EQ(r.Text("SlipHead_60"), "18 m");
    EXPECT_EQ(r.Text("SlipHead_eighth"), "201 m");
    EXPECT_EQ(r.Text("SlipHead_eighth_trap"), "TRAP km/h");
    EXPECT_EQ(r.rig.Shown("SlipHead_1000"), distance == 1);
    EXPECT_EQ(r.rig.Shown("SlipYou_7"), distance == 1);
    if (distance == 1) {
      EXPECT_EQ(r.Text("SlipHead_quarter"), "402 m");
      EXPECT_EQ(r.Text("SlipYou_6"), r.F3(*p.quarter_et_s));
    }

    // The player's units, and the device's decimal separator.
    r.rig.game.playerOptions().mph = true;
    r.rig.game.playerOptions().feet = true;
    r.rig.game.numberFormat().decimalSeparator = ',';
    r.rig.Tick();
    EXPECT_EQ(r.Text("SlipHead_60"), "60 ft");
    EXPECT_EQ(r.Text("SlipHead_eighth"), "659 ft");
    EXPECT_EQ(r.Text("SlipHead_eighth_trap"), "TRAP mph");
    EXPECT_EQ(r.Text("SlipYou_4"), r.F1(*p.eighth_trap_kmh / 1.609344));
    EXPECT_EQ(r.Text("SlipYou_3"), r.F3(*p.eighth_et_s));
    EXPECT_NE(r.Text("SlipYou_3").find(','), std::string::npos);
  }
}

// What the front end hands in decides the gap row and "NEW BEST"; the rule
// is IsNewBest's. No call at all: a game without bests shows neither.
TEST(timeSlipPanel, GapsToTheBestAndNewBest) {
  Race r;
  const SlipCard run = r.slip->player();
  ASSERT_TRUE(run.eighth_et_s && run.t60ft_s && run.eighth_trap_kmh);
  SlipCard slower = run, faster = run;
  slower.eighth_et_s = *run.eighth_et_s + 0.25;
  slower.t60ft_s = *run.t60ft_s + 0.01;
  slower.eighth_trap_kmh = *run.eighth_trap_kmh - 2;
  faster.eighth_et_s = *run.eighth_et_s - 0.125;
  // Quicker than this run by less than the thousandth shown: it reads level.
  SlipCard hair = run;
  hair.eighth_et_s = *run.eighth_et_s + 1e-9;
  hair.t60ft_s = *run.t60ft_s + 1e-9;
  hair.eighth_trap_kmh = *run.eighth_trap_kmh - 1e-9;
  ASSERT_EQ(r.F3(*hair.eighth_et_s), r.F3(*run.eighth_et_s));
  struct Case {
    const char* what;
    bool call;
    std::optional<SlipCard> best;
    bool newBest;
    std::string et, t60, trap;  // the gap row's cells
  } cases[] = {
      {"no bests kept", false, std::nullopt, false, kDash, kDash, kDash},
      {"first run on this bike", true, std::nullopt, true, kDash, kDash, kDash},
      {"beat the best", true, slower, true, r.F3(-0.25), r.F3(-0.01), "+" + r.F1(2)},
      {"behind the best", true, faster, false, "+" + r.F3(0.125), r.F3(0), r.F1(0)},
      {"a hair quicker, shown the same", true, hair, false, r.F3(0), r.F3(0), r.F1(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Race fresh;  // SetBest once per race scene, as the front end does
    ASSERT_EQ(fresh.slip->player(), run) << "the same race each time";
    if (c.call) fresh.panel->SetBest(c.best);
    fresh.rig.Tick();
    EXPECT_EQ(fresh.rig.Shown("SlipNewBest"), c.newBest);
    EXPECT_EQ(fresh.panel->showsNewBest(), c.newBest);
    EXPECT_EQ(fresh.Text("SlipBest_3"), c.et);
    EXPECT_EQ(fresh.Text("SlipBest_1"), c.t60);
    EXPECT_EQ(fresh.Text("SlipBest_4"), c.trap);
    if (c.et == r.F3(0)) {
      EXPECT_EQ(fresh.rig.Obj("SlipBest_3").GetComponent<engine::Text>()->color,
                fresh.rig.Obj("SlipYou_3").GetComponent<engine::Text>()->color)
          << "level reads in the plain colour";
    }
  }
}

// Before the scene's first tick the panel takes the best just as well.
TEST(timeSlipPanel, TakesTheBestBeforeTheFirstTick) {
  Rig rig;
  RaceSetup s;
  rig.Preset(s);
  rig.game.LoadScene("2k");
  auto* panel = rig.scene().FindComponent<TimeSlipPanel>();
  ASSERT_NE(panel, nullptr);
  SlipCard best;
  best.eighth_et_s = 99.0;
  panel->SetBest(best);
  rig.game.Tick();
  rig.GoodLaunch(false);
  rig.AutoShift();
  auto* slip = rig.scene().FindComponent<TimeSlip>();
  ASSERT_TRUE(rig.RunUntil([&] { return slip->player().eighth_et_s.has_value(); }, 60));
  rig.Tick();
  EXPECT_TRUE(rig.Shown("SlipNewBest"));
  EXPECT_EQ(rig.TextOf("SlipBest_3"),
            engine::FormatF3(*slip->player().eighth_et_s - 99.0, rig.game.numberFormat()));
}

TEST(timeSlipPanel, JumpedStartShowsARedLightAndNoBest) {
  Race r(RaceSetup{}, true);
  SlipCard best = r.slip->player();
  best.reaction_s = 0.1;
  best.falseStart = false;
  r.panel->SetBest(best);
  r.rig.Tick();
  // Let go before the lamp is no quicker reaction than the best's: no gap, no green.
  EXPECT_EQ(r.Text("SlipBest_0"), kDash);
  ASSERT_TRUE(r.slip->player().falseStart);
  EXPECT_TRUE(r.rig.Shown("SlipYou_red_light"));
  EXPECT_FALSE(r.rig.Shown("SlipOpponent_red_light"));
  EXPECT_EQ(r.Text("SlipYou_0"), r.F3(*r.slip->player().reaction_s));
  EXPECT_EQ(r.Text("SlipYou_0")[0], '-');
  EXPECT_FALSE(r.rig.Shown("SlipNewBest"));
  // The result's own labels are the game's, untouched by the slip.
  EXPECT_TRUE(r.rig.Shown("FAILED_UI"));
  EXPECT_EQ(r.Text("TimeText"), "0000");
}

TEST(timeSlipPanel, ToggleOpensAndClosesIt) {
  Race r;
  ASSERT_TRUE(r.rig.Shown("SlipContent")) << "open after every race";
  EXPECT_EQ(r.Text("slip_toggle"), "HIDE SLIP");
  r.rig.Tap("slip_toggle");
  EXPECT_FALSE(r.rig.Shown("SlipContent"));
  EXPECT_TRUE(r.rig.Shown("slip_toggle"));
  EXPECT_EQ(r.Text("slip_toggle"), "TIME SLIP");
  EXPECT_TRUE(r.rig.Shown("restart"));
  EXPECT_TRUE(r.rig.Shown("back"));
  EXPECT_TRUE(r.rig.Shown("WIN_UI") || r.rig.Shown("AIWIN_UI"));
  r.rig.Tap("slip_toggle");
  EXPECT_TRUE(r.rig.Shown("SlipTable"));
  EXPECT_EQ(r.Text("slip_toggle"), "HIDE SLIP");
}

// One early, one PERFECT and one late shift: word, marker shape and colour
// differ for each, and each marker sits along its gauge by its progress.
TEST(timeSlipPanel, ShiftChartTellsTheVerdictsApart) {
  Rig rig;
  rig.Start(RaceSetup{});
  rig.GoodLaunch(false);
  const std::map<int, float> releaseAt = {{1, 62}, {2, 90}, {3, 100}};
  int shiftedFrom = 0;
  rig.each = [&] {
    auto& pc = rig.player();
    engine::GameObject& shift = rig.Obj("shift");
    auto it = releaseAt.find(pc.CapSoHienTai);
    if (!shift.activeInHierarchy() || it == releaseAt.end()) return;
    auto* b = shift.GetComponent<engine::Button>();
    if (!b->pressed()) {
      if (pc.CapSoHienTai != shiftedFrom) rig.game.PressControl(shift);
    } else if (pc.PhanTramTocDoHienTai >= it->second) {
      rig.game.ReleaseControl(shift);
      shiftedFrom = pc.CapSoHienTai;
    }
  };
  const TimeSlip& slip = *rig.scene().FindComponent<TimeSlip>();
  ASSERT_TRUE(rig.RunUntil([&] { return slip.player().eighth_et_s.has_value(); }, 60));
  rig.each = nullptr;
  rig.Tick();
  ASSERT_EQ(slip.shiftCount(), 3u);
  struct Want {
    const char* cell;
    TimeSlip::Verdict verdict;
    const char* word;
  } wants[] = {{"ShiftChart_1", TimeSlip::Verdict::Early, "early"},
               {"ShiftChart_2", TimeSlip::Verdict::Perfect, "PERFECT"},
               {"ShiftChart_3", TimeSlip::Verdict::Late, "late"}};
  std::vector<std::string> shapes;
  std::vector<engine::Color> colours;
  float lastX = -1;
  for (size_t i = 0; i < 3; ++i) {
    const Want& w = wants[i];
    SCOPED_TRACE(w.cell);
    const std::string cell = w.cell;
    ASSERT_EQ(slip.shift(i).verdict, w.verdict);
    EXPECT_TRUE(rig.Shown(w.cell));
    EXPECT_EQ(rig.TextOf((cell + "_verdict").c_str()), w.word);
    const std::string gears = std::to_string(i + 1) + "\u2192" + std::to_string(i + 2) + " " +
                              engine::FormatF0(slip.shift(i).progress) + "%";
    EXPECT_EQ(rig.TextOf((cell + "_gears").c_str()), gears);
    engine::GameObject& marker = rig.Obj((cell + "_marker").c_str());
    shapes.push_back(marker.GetComponent<engine::Image>()->sprite);
    colours.push_back(marker.GetComponent<engine::Image>()->color);
    // Along the gauge by progress: the window covers 85..100 of the same scale.
    const float x = marker.GetComponent<engine::RectTransform>()->offset.x;
    const auto* gauge = rig.Obj((cell + "_gauge").c_str()).GetComponent<engine::RectTransform>();
    const auto* window = rig.Obj((cell + "_window").c_str()).GetComponent<engine::RectTransform>();
    const float span = TimeSlipPanel::kGaugeTo - TimeSlipPanel::kGaugeFrom;
    EXPECT_NEAR(x / gauge->size.x, (slip.shift(i).progress - TimeSlipPanel::kGaugeFrom) / span,
                1e-4);
    EXPECT_NEAR(window->offset.x / gauge->size.x, (85 - TimeSlipPanel::kGaugeFrom) / span, 1e-4);
    EXPECT_NEAR((window->offset.x + window->size.x) / gauge->size.x,
                (100 - TimeSlipPanel::kGaugeFrom) / span, 1e-4);
    EXPECT_EQ(x >= window->offset.x && x < window->offset.x + window->size.x,
              w.verdict == TimeSlip::Verdict::Perfect);
    EXPECT_GT(x, lastX);
    lastX = x;
  }
  EXPECT_NE(shapes[0], shapes[1]);
  EXPECT_NE(shapes[1], shapes[2]);
  EXPECT_NE(shapes[0], shapes[2]);
  EXPECT_FALSE(colours[0] == colours[1] || colours[1] == colours[2] || colours[0] == colours[2]);
  EXPECT_FALSE(rig.Shown("ShiftChart_4"));
  EXPECT_EQ(rig.TextOf("ShiftChartRevs"), "revs " + engine::FormatF0(slip.launch().revs) + "%");
  EXPECT_EQ(rig.TextOf("ShiftChartCharge"),
            "charge " + engine::FormatF0(slip.launch().charge * 100) + "%");
}

// A shift below the early band is one the race does not judge (no result on
// the HUD, bonus and streak kept): the chart says so, with no verdict's marker.
TEST(timeSlipPanel, ShiftChartShowsAShiftNotJudged) {
  Rig rig;
  rig.Start(RaceSetup{});
  rig.GoodLaunch(false);
  rig.Press("shift");
  ASSERT_TRUE(rig.RunUntil([&] { return rig.player().PhanTramTocDoHienTai >= 30; }, 5));
  rig.Release("shift");
  rig.Tick(2);
  const TimeSlip& slip = *rig.scene().FindComponent<TimeSlip>();
  ASSERT_EQ(slip.shiftCount(), 1u);
  ASSERT_EQ(slip.shift(0).verdict, TimeSlip::Verdict::None);
  ASSERT_LT(slip.shift(0).progress, 50);
  rig.gct().VeDich();
  rig.Tick(2);
  EXPECT_EQ(rig.TextOf("ShiftChart_1_verdict"), "not judged");
  EXPECT_FALSE(rig.Shown("ShiftChart_1_marker"));
  EXPECT_EQ(rig.TextOf("ShiftChart_1_gears"), "1\u21922 " + engine::FormatF0(slip.shift(0).progress) + "%");
}

// The ghost's last gap stays up over the top of the result a while: the
// part of the slip up there (the chart; the table beside a level board)
// waits for it, and the rest of the slip shows at once.
TEST(timeSlipPanel, WaitsForTheGhostsGapAtTheTop) {
  Race r;
  engine::GameObject& gap = r.rig.Obj("GhostGap");
  gap.SetActive(true);
  r.rig.Tick();
  EXPECT_FALSE(r.rig.Shown("ShiftChart"));
  EXPECT_TRUE(r.rig.Shown("SlipTable"));
  gap.SetActive(false);
  r.rig.Tick();
  EXPECT_TRUE(r.rig.Shown("ShiftChart"));
  EXPECT_TRUE(r.rig.Shown("SlipTable"));
}

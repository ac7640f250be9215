// The race controller: countdown, results by situation, championship level,
// advert counter on the way out, slow motion and pause.
#include <gtest/gtest.h>

#include <string>

#include "engine/format.h"
#include "race/race_rig.h"

using race_rig::RaceSetup;
using race_rig::Rig;

namespace {

// First seed (from 1) whose countdown draws `n` steps.
std::uint64_t SeedForSteps(int n) {
  for (std::uint64_t seed = 1; seed < 500; ++seed) {
    Rig rig(seed);
    rig.Start({});
    rig.Press("clutch");
    rig.Tick();
    if (rig.gct().ThoiGianDemNguoc == n) return seed;
  }
  ADD_FAILURE() << "no seed draws " << n << " countdown steps";
  return 0;
}

}  // namespace

TEST(raceCountdown, LightsRunFromNToZeroAndGoComesAfterTheCountdownsWait) {
  struct Case {
    int n;
    double wait;  // clutch press to go lamp
  };
  for (Case c : {Case{8, 2.85}, Case{13, 4.6}}) {
    SCOPED_TRACE(c.n);
    Rig rig(SeedForSteps(c.n));
    rig.Start({});
    rig.Press("clutch");
    rig.Tick();
    const double pressedAt = rig.Now();
    ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 10));
    EXPECT_NEAR(rig.Now() - pressedAt, c.wait, 1e-6);
    EXPECT_NEAR(rig.gct().ThoiGianBatDauDem, rig.Now(), 1e-5);

    auto lights = rig.trace.Of("lights");
    ASSERT_EQ(lights.size(), static_cast<size_t>(c.n + 1));
    for (int i = 0; i <= c.n; ++i) {
      EXPECT_EQ(lights[static_cast<size_t>(i)].num["value"], c.n - i);
      // N..2 hold 0.35 s each, 1 holds 0.4 s.
      const double at = 0.35 * i + (i == c.n ? 0.05 : 0.0);
      EXPECT_NEAR(lights[static_cast<size_t>(i)].num["t"] - pressedAt, at, 1e-6) << "step " << i;
    }
    // The opponent launches with the go lamp, not before.
    EXPECT_EQ(rig.trace.Of("launch", "ai").size(), 1u);
    EXPECT_NEAR(rig.trace.Of("launch", "ai")[0].num["t"], rig.Now(), 1e-9);
  }
}

TEST(raceCountdown, ASecondClutchPressStartsNoSecondCountdown) {
  Rig rig;
  rig.Start({});
  rig.gct().PlayerReady();
  const int n = rig.gct().ThoiGianDemNguoc;
  rig.gct().PlayerReady();
  EXPECT_EQ(rig.gct().ThoiGianDemNguoc, n);
  EXPECT_EQ(rig.trace.Of("lights").size(), 1u);
}

TEST(raceCountdown, NoClutchNoCountdownAndTheOpponentIdles) {
  Rig rig;
  rig.Start({});
  const float z = rig.ai().transform().position().z;
  rig.Run(8);
  EXPECT_FALSE(GameConTroller::BatDauDem);
  EXPECT_TRUE(rig.trace.Of("lights").empty());
  EXPECT_EQ(rig.ai().Xoc, 0);
  EXPECT_EQ(rig.ai().transform().position().z, z);
}

// Who reaches the line first, after a false start or not, in each mode.
TEST(raceResult, BannerAndLabelsFollowTheSituation) {
  struct Case {
    const char* name;
    int mode;
    bool falseStart;
    bool playerWins;
    const char* banner;  // null: none
    const char* owner;   // whose numbers the labels are
  };
  const Case cases[] = {
      {"race win", 0, false, true, "WIN_UI", "YOU"},
      {"solo run", 1, false, true, nullptr, "YOU"},
      {"false start, player first", 0, true, true, "FAILED_UI", "YOU"},
      {"false start, player first, solo", 1, true, true, "FAILED_UI", "YOU"},
      {"false start, opponent first", 0, true, false, "AIWIN_UI", "WINNER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    RaceSetup s;
    s.mode = c.mode;
    // A slow, easy opponent loses to a good run; a fast, hard one beats a
    // crawling one.
    s.aiClass = c.playerWins ? 1 : 0;
    s.aiBike = c.playerWins ? 0 : 19;
    s.difficulty = c.playerWins ? 0 : 2;
    rig.Start(s);
    if (c.playerWins) {
      rig.AutoShift();
      rig.GoodLaunch(c.falseStart);
    } else {
      // Clutch pressed and let go at once: no charge, so the bike crawls
      // off from nothing and over the start line before the go lamp.
      rig.Press("clutch");
      rig.Tick();
      rig.Release("clutch");
      rig.Tick();
    }
    ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::DaCoKetQua; }, 60));
    GameConTroller& g = rig.gct();
    EXPECT_EQ(g.DeBaLoi, c.falseStart);
    EXPECT_TRUE(rig.Shown("MenuUI"));
    EXPECT_FALSE(rig.Shown("GameplayUI"));
    for (const char* b : {"WIN_UI", "AIWIN_UI", "FAILED_UI"})
      EXPECT_EQ(rig.Shown(b), c.banner && std::string(c.banner) == b) << b;
    EXPECT_EQ(rig.TextOf("ResultOwner"), c.owner);
    EXPECT_EQ(rig.Shown("PlayerTimeRow"), !c.playerWins);
    if (c.falseStart && c.playerWins) {
      EXPECT_EQ(rig.TextOf("SpeedText"), "0000");
      EXPECT_EQ(rig.TextOf("TimeText"), "0000");
    } else if (c.playerWins) {
      const PlayerController& p = rig.player();
      EXPECT_EQ(rig.TextOf("SpeedText"), engine::FormatF0(p.TocDoHienTai + p.TocDoAo));
      EXPECT_EQ(rig.TextOf("TimeText"), engine::FormatF3(g.ThoiGianChayPlayer1));
      EXPECT_GT(g.ThoiGianChayPlayer1, 3.0f);
    } else {
      EXPECT_EQ(rig.TextOf("SpeedText"), engine::FormatF0(rig.ai().TocDoHienTai));
      EXPECT_EQ(rig.TextOf("TimeText"), engine::FormatF3(g.ThoiGianChayAI));
      EXPECT_GT(g.ThoiGianChayAI, 3.0f);
    }
    EXPECT_TRUE(rig.player().win == c.playerWins);
    EXPECT_EQ(rig.store.GetInt(Keys::PlayerLevel), 0);
  }
}

TEST(raceResult, SoloRunHidesTheOpponentForTheWholeRace) {
  Rig rig;
  RaceSetup s;
  s.mode = 1;
  rig.Start(s);
  EXPECT_FALSE(rig.Shown("AI"));
  const float z = rig.ai().transform().position().z;
  rig.AutoShift();
  rig.GoodLaunch(false);
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::DaCoKetQua; }, 60));
  rig.Run(2);
  EXPECT_FALSE(rig.Shown("AI"));
  EXPECT_TRUE(rig.trace.Of("launch", "ai").empty());
  EXPECT_EQ(rig.ai().TocDoHienTai, 0);
  EXPECT_EQ(rig.ai().transform().position().z, z);
}

// The opponent's numbers stay; the player's own time comes under them when
// the player gets across the line, on the same race clock.
TEST(raceResult, ALossShowsThePlayersOwnTimeUnderTheWinners) {
  Rig rig;
  rig.Start({});
  rig.Press("clutch");
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 6));
  rig.Run(5);
  rig.gct().AIVeDich();
  const std::string speed = rig.TextOf("SpeedText"), time = rig.TextOf("TimeText");
  EXPECT_TRUE(rig.Shown("PlayerTimeRow"));
  EXPECT_EQ(rig.TextOf("PlayerTimeCaption"), "YOU");
  EXPECT_EQ(rig.TextOf("PlayerTimeText"), "-");
  rig.Run(0.5);
  const double playerAt = rig.Now() - rig.gct().ThoiGianBatDauDem;
  rig.gct().VeDich();
  EXPECT_EQ(rig.TextOf("PlayerTimeText"), engine::FormatF3(static_cast<float>(playerAt)) + " s");
  EXPECT_EQ(rig.TextOf("SpeedText"), speed);
  EXPECT_EQ(rig.TextOf("TimeText"), time);
  EXPECT_EQ(rig.TextOf("ResultOwner"), "WINNER");
  EXPECT_FALSE(rig.player().win);
  rig.Run(0.5);
  rig.gct().VeDich();  // a second touch changes nothing
  EXPECT_EQ(rig.TextOf("PlayerTimeText"), engine::FormatF3(static_cast<float>(playerAt)) + " s");
}

// A run that jumped the start has no time of its own to show: the row says
// why, before and after the player gets across the line.
TEST(raceResult, ALossAfterAFalseStartSaysSoWhereThePlayersTimeWouldBe) {
  Rig rig;
  rig.Start({});
  rig.Press("clutch");
  rig.Tick();
  rig.Release("clutch");  // no charge: the bike crawls over the start line before the go lamp
  ASSERT_TRUE(rig.RunUntil([&] { return rig.gct().DeBaLoi; }, 6));
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 6));
  rig.Run(3);
  rig.gct().AIVeDich();
  EXPECT_TRUE(rig.Shown("PlayerTimeRow"));
  EXPECT_EQ(rig.TextOf("PlayerTimeText"), "FALSE START");
  rig.Run(0.5);
  rig.gct().VeDich();
  EXPECT_EQ(rig.TextOf("PlayerTimeText"), "FALSE START");
  EXPECT_TRUE(rig.Shown("AIWIN_UI"));
  EXPECT_EQ(rig.TextOf("ResultOwner"), "WINNER");
}

// Slow motion nearly stops the clock after a result, so a player far behind
// may never get across on screen: the row says when they would, then the
// real time replaces it at the line.
TEST(raceResult, ALosingPlayerStillMovingSeesAProjectedTimeUntilTheLine) {
  Rig rig;
  RaceSetup solo;
  solo.mode = 1;  // nobody beats the player to the line before the test says so
  rig.Start(solo);
  rig.AutoShift();
  rig.GoodLaunch(false);
  const float line = rig.Obj("Vach_Dich").transform().position().z;
  ASSERT_TRUE(rig.RunUntil(
      [&] { return line - rig.player().transform().position().z < 40; }, 60));
  ASSERT_FALSE(GameConTroller::DaCoKetQua);
  rig.gct().AIVeDich();
  const std::string projected = rig.TextOf("PlayerTimeText");
  ASSERT_EQ(projected.rfind("\u2248", 0), 0u) << projected;
  const double guess = std::stod(projected.substr(std::string("\u2248").size()));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.gct().ThoiGianVeDichSau >= 0; }, 600));
  const double real = rig.gct().ThoiGianVeDichSau;
  EXPECT_EQ(rig.TextOf("PlayerTimeText"), engine::FormatF3(static_cast<float>(real)) + " s");
  // Still gaining speed, the player gets there no later than the projection.
  EXPECT_GE(guess, real - 1e-3);
  EXPECT_LT(guess, real * 1.5);
}

TEST(raceResult, APlayerBeatenByFarIsShownWhenTheyWouldFinish) {
  Rig rig;
  RaceSetup s;
  s.playerClass = 1;  // the slowest bikes against the fastest, on hard
  s.playerBike = 0;
  s.difficulty = 2;
  rig.Start(s);
  rig.AutoShift();
  rig.GoodLaunch(false);
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::DaCoKetQua; }, 60));
  ASSERT_EQ(rig.TextOf("ResultOwner"), "WINNER");
  const std::string shown = rig.TextOf("PlayerTimeText");
  ASSERT_EQ(shown.rfind("\u2248", 0), 0u) << shown;
  EXPECT_GT(std::stod(shown.substr(std::string("\u2248").size())),
            std::stod(rig.TextOf("TimeText")));
}

TEST(raceResult, LaterFinishesAreIgnored) {
  Rig rig;
  rig.Start({});
  rig.gct().AIVeDich();
  const std::string speed = rig.TextOf("SpeedText");
  rig.gct().VeDich();
  rig.gct().AIVeDich();
  EXPECT_TRUE(rig.Shown("AIWIN_UI"));
  EXPECT_FALSE(rig.Shown("WIN_UI"));
  EXPECT_EQ(rig.TextOf("SpeedText"), speed);
  EXPECT_FALSE(rig.player().win);
}

TEST(raceChampionship, AWinRaisesTheLevelByOneAndHidesRestartALossChangesNothing) {
  for (bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "loss");
    Rig rig;
    RaceSetup s;
    s.mode = 2;
    rig.store.SetInt(Keys::PlayerLevel, 4);
    rig.Start(s);
    if (win)
      rig.gct().VeDich();
    else
      rig.gct().AIVeDich();
    rig.Run(1);
    EXPECT_EQ(rig.store.GetInt(Keys::PlayerLevel), win ? 5 : 4);
    EXPECT_EQ(rig.Shown("LevelBoard"), win);
    EXPECT_EQ(rig.Shown("restart"), !win);
    EXPECT_EQ(rig.Shown("WIN_UI"), win);
    EXPECT_EQ(rig.Shown("AIWIN_UI"), !win);
    // The board starts only when shown, after the level was raised: 5 shows as "6".
    if (win) {
      EXPECT_EQ(rig.Obj("LevelText").GetComponent<engine::Text>()->text, "6");
    }
    EXPECT_FALSE(rig.Shown("PlayerTimeRow") && win);
    // The back control keeps the middle of the bottom row, alone or not.
    EXPECT_FLOAT_EQ(rig.Obj("back").GetComponent<engine::RectTransform>()->offset.x, 0);
  }
}

// A win that raises the level says which bikes the garage now lets the player use.
TEST(raceChampionship, AWinSaysWhichBikesItUnlocked) {
  struct Case {
    int level;             // before the win
    const char* unlocked;  // null: the new level unlocks none
  } cases[] = {{1, "UNLOCKED: Two-Stroke 1"},
               {4, "UNLOCKED: Open 3, Open 4"},
               {6, "UNLOCKED: Open 5, Open 6, Original 7, Two-Stroke 3, Two-Stroke 4"},
               {15, "UNLOCKED: Open 20, Two-Stroke 8"},
               {17, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Rig rig;
    RaceSetup s;
    s.mode = 2;
    rig.store.SetInt(Keys::PlayerLevel, c.level);
    rig.Start(s);
    rig.gct().VeDich();
    rig.Tick();
    EXPECT_EQ(rig.Shown("UnlockedText"), c.unlocked != nullptr);
    if (c.unlocked) {
      EXPECT_EQ(rig.TextOf("UnlockedText"), c.unlocked);
    }
  }
}

TEST(raceChampionship, AFalseStartWinGainsNoLevel) {
  Rig rig;
  RaceSetup s;
  s.mode = 2;
  rig.Start(s);
  rig.gct().DeLoi();
  rig.gct().VeDich();
  EXPECT_TRUE(rig.Shown("FAILED_UI"));
  EXPECT_TRUE(rig.Shown("restart"));
  EXPECT_EQ(rig.store.GetInt(Keys::PlayerLevel), 0);
}

// Leaving the result screen by either control, with and without an advert;
// the pause offers the same two ways out, counted the same way.
TEST(raceExit, AdvertCounterOnRestartAndBack) {
  struct Case {
    const char* control;
    int adCount;
    bool advertLoaded;
    int adCountAfter;
    bool leaves;
    const char* scene;  // loaded when it leaves
  };
  const Case cases[] = {
      {"restart", 3, false, 2, true, "2k"}, {"restart", 0, true, 5, false, nullptr},
      {"restart", 0, false, 0, true, "2k"}, {"back", 3, false, 2, true, "MenuGame"},
      {"back", 0, true, 5, false, nullptr}, {"back", 0, false, 0, true, "MenuGame"},
      {"pause_restart", 3, false, 2, true, "2k"}, {"pause_restart", 0, true, 5, false, nullptr},
      {"pause_menu", 1, false, 0, true, "MenuGame"}, {"pause_menu", 0, true, 5, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " at ADcount " + std::to_string(c.adCount) +
                 (c.advertLoaded ? " with advert" : ""));
    Rig rig;
    rig.adverts.loaded = c.advertLoaded;
    rig.store.SetInt(Keys::ADcount, c.adCount);
    rig.Start({});
    const bool paused = std::string(c.control).starts_with("pause_");
    if (paused) {
      rig.Press("clutch");
      rig.Run(0.5);
      EXPECT_FALSE(rig.Shown(c.control)) << "offered only in the pause";
      rig.Tap("pause");
    } else {
      rig.gct().AIVeDich();
    }
    rig.Tick();
    const int loads = rig.game.sceneLoads();
    rig.Tap(c.control);
    EXPECT_EQ(rig.store.GetInt(Keys::ADcount), c.adCountAfter);
    EXPECT_EQ(rig.game.sceneLoads(), loads + (c.leaves ? 1 : 0));
    if (c.leaves) {
      EXPECT_EQ(rig.scene().name(), c.scene);
      EXPECT_FALSE(GameConTroller::BatDauChay);
      EXPECT_FALSE(GameConTroller::BatDauDem);
      EXPECT_EQ(rig.adverts.Shows(), 0);
    } else {
      EXPECT_EQ(rig.adverts.Shows(), 1);
      EXPECT_TRUE(rig.Shown(paused ? "resume" : "MenuUI"));
      // The next press finds the counter at 5 and leaves.
      rig.Tap(c.control);
      EXPECT_EQ(rig.store.GetInt(Keys::ADcount), 4);
      EXPECT_EQ(rig.game.sceneLoads(), loads + 1);
    }
  }
}

TEST(raceExit, ARestartedRaceStartsCleanAtFullSpeed) {
  Rig rig;
  rig.store.SetInt(Keys::ADcount, 2);
  rig.Start({});
  rig.AutoShift();
  rig.GoodLaunch(false);
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::DaCoKetQua; }, 60));
  rig.each = nullptr;
  rig.Run(2.5);
  EXPECT_LT(rig.game.time().timeScale(), 0.2f);
  rig.Tap("restart");
  rig.Tick();
  EXPECT_EQ(rig.game.time().timeScale(), 1.0f);
  EXPECT_FALSE(GameConTroller::DaCoKetQua);
  EXPECT_FALSE(GameConTroller::BatDauChay);
  EXPECT_FALSE(rig.Shown("MenuUI"));
  EXPECT_TRUE(rig.Shown("clutch"));
  EXPECT_EQ(rig.player().TocDoHienTai, 0);
}

TEST(raceSlowMotion, ScaleHalvesEveryTenthOfAScaledSecondFromOneSecondOn) {
  Rig rig;
  rig.Start({});
  rig.gct().VeDich();
  const double finishedAt = rig.Now();
  std::vector<std::pair<double, float>> changes;  // scaled time since the finish, new scale
  float scale = 1;
  while (changes.size() < 5) {
    rig.Tick();
    if (rig.game.time().timeScale() != scale) {
      scale = rig.game.time().timeScale();
      changes.emplace_back(rig.Now() - finishedAt, scale);
    }
    ASSERT_LT(rig.game.time().unscaledTime(), 30);
  }
  const double tick = rig.game.time().tick();
  for (size_t i = 0; i < changes.size(); ++i) {
    EXPECT_FLOAT_EQ(changes[i].second, std::pow(0.5f, static_cast<float>(i + 1)));
    // Calls fall due on scaled time: 1 s, then every 0.1 s, to within a tick.
    EXPECT_NEAR(changes[i].first, 1.0 + 0.1 * static_cast<double>(i), 2 * tick) << i;
  }
}

TEST(raceSlowMotion, EngineSoundsGoAfterOnePointOneSeconds) {
  Rig rig;
  rig.Start({});
  ASSERT_NE(rig.player().danHoi, nullptr) << "the sound-set chooser gives each bike a set";
  rig.gct().VeDich();
  rig.Run(1.05);
  EXPECT_NE(rig.player().danHoi, nullptr);
  rig.Run(0.2);
  EXPECT_EQ(rig.player().danHoi, nullptr);
  EXPECT_EQ(rig.ai().danHoi, nullptr);
}

TEST(racePause, FreezesTheLightsAndTheSpeedStepsUntilResumed) {
  Rig rig;
  rig.Start({});
  rig.Press("clutch");
  rig.Tick();
  rig.Run(0.5);
  const int lamp = rig.lights().Giayhientai();
  rig.Tap("pause");
  EXPECT_EQ(rig.game.time().timeScale(), 0.0f);
  EXPECT_FALSE(rig.Shown("GameplayUI"));
  EXPECT_TRUE(rig.Shown("resume"));
  const size_t lightsSoFar = rig.trace.Of("lights").size();
  rig.Run(10);
  EXPECT_EQ(rig.lights().Giayhientai(), lamp);
  EXPECT_EQ(rig.trace.Of("lights").size(), lightsSoFar);
  EXPECT_FALSE(GameConTroller::BatDauDem);
  rig.Tap("resume");
  EXPECT_EQ(rig.game.time().timeScale(), 1.0f);
  EXPECT_TRUE(rig.Shown("GameplayUI"));
  EXPECT_FALSE(rig.Shown("resume"));
  ASSERT_TRUE(rig.RunUntil([] { return GameConTroller::BatDauDem; }, 6));

  // Racing: steps and movement stop while paused.
  rig.Release("clutch");
  rig.Run(1);
  rig.Tap("pause");
  const float speed = rig.player().TocDoHienTai;
  const float z = rig.player().transform().position().z;
  const size_t steps = rig.trace.Of("step").size();
  rig.Run(5);
  EXPECT_EQ(rig.player().TocDoHienTai, speed);
  EXPECT_EQ(rig.player().transform().position().z, z);
  EXPECT_EQ(rig.trace.Of("step").size(), steps);
  rig.Tap("resume");
  rig.Run(0.5);
  EXPECT_GT(rig.trace.Of("step").size(), steps);
}

TEST(racePlayerBiggerAI, ComparesDistancesFromTheController) {
  Rig rig;
  rig.Start({});
  GameConTroller& g = rig.gct();
  EXPECT_TRUE(g.PlayerBiggerAI());  // both lanes are the same distance away
  g.Player1->transform().SetPosition({-2.2f, 0, 50});
  EXPECT_TRUE(g.PlayerBiggerAI());
  g.AI->transform().SetPosition({2.2f, 0, 80});
  EXPECT_FALSE(g.PlayerBiggerAI());
}

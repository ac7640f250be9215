// The race at phone sizes, at every moment: waiting, the countdown, the run
// with its shift results, the result with its slip and shift chart, the
// championship win, the pause and its settings, the advert. And the opponent
// in sight: from the clutch to the finish no race control or prompt covers it.
#include <gtest/gtest.h>

#include <string>

#include "common/race_finish.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/game.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "layout/phone_checks.h"
#include "race/DenTinhHieu.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "scenes/scenes.h"

namespace {

using engine::GameObject;

// A race of two Original bikes (the player's and the opponent's by index).
struct RaceGame {
  explicit RaceGame(int playerBike = 0, int aiBike = 1, int difficulty = 1, std::uint64_t seed = 7)
      : adverts(0), game(store, log, adverts, seed) {
    Pelnox::SetDragBikeOfClass(store, 1, 1, playerBike);
    Pelnox::SetDragBikeOfClass(store, 1, 0, aiBike);
    store.SetInt(Keys::HePlayer, 1);
    store.SetInt(Keys::XeDangChon1, playerBike);
    store.SetInt(Keys::HeAI, 1);
    store.SetInt(Keys::XeDangChonAI1, aiBike);
    store.SetInt(Keys::RaceLevel, difficulty);
    RegisterGameScenes(game);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) game.Tick();
  }
  void Seconds(double s) {
    const double end = game.time().unscaledTime() + s - 1e-9;
    while (game.time().unscaledTime() < end) game.Tick();
  }
  GameObject& Obj(const char* name) {
    GameObject* o = game.scene()->Find(name);
    if (!o) ADD_FAILURE() << "no " << name;
    return *o;
  }
  void Tap(const char* name) {
    GameObject& o = Obj(name);
    EXPECT_TRUE(o.activeInHierarchy()) << name << " is not on screen";
    game.PressControl(o);
    game.ReleaseControl(o);
    Ticks(2);
  }
  engine::MemorySettingsStore store;
  engine::CaptureLog log;
  engine::LocalAdverts adverts;
  engine::Game game;
};

// Nothing the race puts over the strip may hide the opponent: its controls
// and the prompts that point at them.
void CheckOpponentInSight(engine::Game& game, const std::string& what, int& seen) {
  for (const phone::Size& size : phone::kPhones) {
    const layout::ScreenLayout l = phone::At(game, size);
    const layout::ShownBike* ai = nullptr;
    for (const auto& b : l.bikes)
      if (b.name == "opponent") ai = &b;
    ASSERT_NE(ai, nullptr);
    if (!ai->shown || !ai->inView) continue;
    ++seen;
    const std::string at = what + " at " + phone::SizeName(size) + ": the opponent" +
                           phone::Describe("", ai->rect) + " is covered by ";
    for (const auto& c : l.controls)
      EXPECT_FALSE(phone::Overlap(c.rect, ai->rect)) << at << phone::Describe(c.name, c.rect);
    for (const auto& t : l.labels) {
      if (t.name.rfind("Prompt", 0) != 0) continue;
      EXPECT_FALSE(phone::Overlap(t.rect, ai->rect)) << at << phone::Describe(t.name, t.rect);
    }
  }
}

struct Race {
  const char* name;
  int playerBike, aiBike, difficulty;
  bool mirrored;
};

void PrintTo(const Race& r, std::ostream* os) { *os << r.name; }

class layoutRace : public ::testing::TestWithParam<Race> {};

// A whole race played by its controls: the screen checked every quarter
// second, the opponent every tenth, the shifts released in the window.
TEST_P(layoutRace, EveryMomentOfARaceFitsAPhone) {
  const Race& race = GetParam();
  RaceGame r(race.playerBike, race.aiBike, race.difficulty);
  const bool mirrored = race.mirrored;
  r.game.playerOptions().mirrored = r.game.playerOptions().mph = r.game.playerOptions().feet =
      mirrored;
  r.game.LoadScene("2k");
  r.Seconds(0.3);
  phone::CheckScreen(r.game, "race, waiting for the clutch");
  GameObject& clutch = r.Obj("clutch");
  r.game.PressControl(clutch);
  r.Ticks(2);
  phone::CheckScreen(r.game, "race, clutch held");
  GameObject& throttle = r.Obj("throttle");
  r.game.PressControl(throttle);
  int seen = 0;
  // Through the countdown, letting the throttle go on lamp 2.
  auto* lights = r.game.scene()->FindComponent<DenTinhHieu>();
  ASSERT_NE(lights, nullptr);
  for (int step = 0; !GameConTroller::BatDauDem; ++step) {
    r.Seconds(0.1);
    if (lights->Giayhientai() == 2) r.game.ReleaseControl(throttle);
    CheckOpponentInSight(r.game, "countdown", seen);
    if (step % 3 == 0) phone::CheckScreen(r.game, "countdown at step " + std::to_string(step));
  }
  EXPECT_GT(seen, 0) << "the opponent was never in sight in the countdown";
  r.Ticks(1);
  phone::CheckScreen(r.game, "race, go lamp");
  r.game.ReleaseControl(throttle);
  r.game.ReleaseControl(clutch);
  auto* pc = r.game.scene()->FindComponent<PlayerController>();
  ASSERT_NE(pc, nullptr);
  GameObject& shift = r.Obj("shift");
  int ticks = 0, seenRunning = 0;
  bool shiftHeld = false;
  while (!GameConTroller::DaCoKetQua && ticks < 120 * 60) {
    // Hold the shift and let go inside the window.
    if (!shiftHeld) {
      r.game.PressControl(shift);
      shiftHeld = true;
    } else if (pc->PhanTramTocDoHienTai >= 90) {
      r.game.ReleaseControl(shift);
      shiftHeld = false;
    }
    r.Ticks(1);
    ++ticks;
    if (ticks % 12 == 0)
      CheckOpponentInSight(r.game, "run at tick " + std::to_string(ticks), seenRunning);
    if (ticks % 30 == 0) phone::CheckScreen(r.game, "run at tick " + std::to_string(ticks));
  }
  ASSERT_TRUE(GameConTroller::DaCoKetQua);
  EXPECT_GT(seenRunning, 0) << "the opponent was never in sight in the run";
  for (double t : {0.1, 0.6, 1.5, 3.0}) {
    r.Seconds(t);
    phone::CheckScreen(r.game, "result after " + std::to_string(t) + " s more");
  }
  r.Tap("slip_toggle");
  phone::CheckScreen(r.game, "result, slip closed");
  // An advert on the way out: the next press shows it.
  r.store.SetInt(Keys::ADcount, 0);
  r.game.LoadScene("2k");
  r.Seconds(1.5);
  r.Obj("GameControl").GetComponent<GameConTroller>()->VeDich();
  r.Ticks(2);
  r.Tap("back");
  ASSERT_TRUE(r.adverts.Showing());
  phone::CheckScreen(r.game, "advert");
}

// The opponent ahead all the way, level most of the way, and trailing; each
// with either hand (the left hand in mph and feet).
INSTANTIATE_TEST_SUITE_P(
    Races, layoutRace,
    ::testing::Values(Race{"OpponentAhead", 0, 7, 2, false}, Race{"Close", 0, 0, 1, false},
                      Race{"OpponentTrails", 7, 0, 0, false},
                      Race{"OpponentAheadLeftHanded", 0, 7, 2, true},
                      Race{"CloseLeftHanded", 0, 0, 1, true},
                      Race{"OpponentTrailsLeftHanded", 7, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The result in every form, and the pause with its settings.
TEST(layoutRaceScreens, ResultsAndPauseFitAPhone) {
  struct Case {
    const char* name;
    int mode, level, distance;
    bool playerFirst, falseStart;
  } cases[] = {{"win", 0, 0, 0, true, false},           {"loss", 0, 0, 0, false, false},
               {"solo", 1, 0, 0, true, false},          {"championship win", 2, 6, 1, true, false},
               {"false start", 0, 0, 0, true, true},    {"false start, loss", 0, 0, 0, false, true},
               {"far win", 0, 0, 1, true, false},       {"far loss", 0, 0, 1, false, false}};
  for (const Case& c : cases) {
    RaceGame r;
    r.store.SetInt(Keys::SingleMode, c.mode);
    r.store.SetInt(Keys::PlayerLevel, c.level);
    r.store.SetInt(Keys::DuongChay, c.distance);
    r.game.LoadScene("2k");
    r.Ticks(2);
    auto* gct = r.game.scene()->FindComponent<GameConTroller>();
    ASSERT_NE(gct, nullptr);
    testing_support::FinishRace(*gct, c.playerFirst, c.falseStart, [&r](int n) { r.Ticks(n); });
    r.Seconds(2.5);
    phone::CheckScreen(r.game, std::string("result, ") + c.name);
    r.Tap("slip_toggle");
    phone::CheckScreen(r.game, std::string("result, slip closed, ") + c.name);
  }
  RaceGame r;
  r.game.LoadScene("2k");
  r.Seconds(0.5);
  r.Tap("pause");
  phone::CheckScreen(r.game, "paused");
  r.Tap("pause_settings");
  phone::CheckScreen(r.game, "paused, settings");
}

}  // namespace

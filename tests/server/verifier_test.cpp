// The verifier on recordings as the window writes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "data/Keys.h"
#include "engine/game.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/settings_store.h"
#include "race/PlayerController.h"
#include "race/TimeSlip.h"
#include "scenes/scenes.h"
#include "server/server_fixture.h"
#include "server/verifier.h"

namespace {

// A whole session of the game in a window: start-up, menu, a solo race, and
// the way out of it, recorded as the window records the race scene.
class Window {
 public:
  Window() {
    RegisterGameScenes(game_);
    game_.LoadScene(kStartupScene);
    Seconds(4.6);
    recorder_.onFinished = [this](const engine::Replay& r) { made_ = r; };
    game_.SetRecorder(&recorder_);
  }
  ~Window() { game_.SetRecorder(nullptr); }

  void Seconds(double s) {
    const double end = game_.time().unscaledTime() + s - 1e-9;
    while (game_.time().unscaledTime() < end) game_.Tick();
  }
  engine::GameObject& Obj(const std::string& name) {
    engine::GameObject* o = game_.scene()->Find(name);
    if (!o) throw std::runtime_error("no object " + name + " in " + game_.scene()->name());
    return *o;
  }
  void Tap(const std::string& name) {
    game_.PressControl(Obj(name));
    game_.ReleaseControl(Obj(name));
    game_.Tick();
  }
  void Press(const std::string& n) { game_.PressControl(Obj(n)); game_.Tick(); }
  void Release(const std::string& n) { game_.ReleaseControl(Obj(n)); game_.Tick(); }

  // Solo on the near line: the clutch held through the countdown, each shift
  // late in its gear, until the slip has the elapsed time. Returns the tick
  // of the race scene it came in.
  std::int64_t Race() {
    Tap("btn_race");
    Tap("btn_start_solo");
    const std::int64_t start = game_.time().frameCount();
    Seconds(0.5);
    Press("clutch");
    Press("throttle");
    Seconds(5.0);
    Release("throttle");
    Release("clutch");
    auto* bike = game_.scene()->FindComponent<PlayerController>();
    auto* slip = game_.scene()->FindComponent<TimeSlip>();
    for (int i = 0; i < 120 * 60 && !RaceEt(slip->player(), slip->far()); ++i) {
      if (bike->PhanTramTocDoHienTai >= 88 && Obj("shift").activeInHierarchy()) {
        Press("shift");
        Release("shift");
      } else {
        game_.Tick();
      }
    }
    return game_.time().frameCount() - start;
  }
  engine::Game& game() { return game_; }
  engine::LocalAdverts& adverts() { return adverts_; }
  const engine::Replay& made() const { return made_; }

 private:
  engine::MemorySettingsStore store_;
  engine::CaptureLog log_;
  engine::LocalAdverts adverts_{0.1};
  engine::Game game_{store_, log_, adverts_, 11};
  engine::Recorder recorder_{"2k"};
  engine::Replay made_;
};

// A race as a player's window recorded it is raced by the server to the very
// time the window's slip showed, and its canonical recording keeps the 1.5 s
// past the line the ghost rides, even when the way out met the advert there.
TEST(Verifier, AWindowsRaceVerifiesToTheTimeItsSlipShowedAdvertOnTheWayOutOrNot) {
  const struct {
    const char* what;
    std::vector<float> tools;  // written by the garage; empty: never opened
    int backAfter;             // ticks past the line the player taps BACK
  } cases[] = {
      {"a new installation, the advert met a tick past the line", {}, 1},
      {"a tuned bike, the advert met after the ghost's tail", {0.2f, 0.9f, 0.5f, 0.7f, 0.0f, 1.0f}, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    for (std::size_t g = 0; g < c.tools.size(); ++g)
      w.game().store().SetFloat(Keys::DragToolOf(static_cast<int>(g) + 1), c.tools[g]);
    const std::int64_t line = w.Race();
    const auto* slip = w.game().scene()->FindComponent<TimeSlip>();
    const std::optional<double> et = RaceEt(slip->player(), slip->far());
    ASSERT_TRUE(et);
    for (int i = 1; i < c.backAfter; ++i) w.game().Tick();
    w.Tap("back");
    ASSERT_TRUE(w.adverts().Showing()) << "the first race of an installation meets the advert";
    w.Seconds(1);
    w.adverts().CloseShown();
    w.Seconds(0.5);
    w.Tap("back");
    ASSERT_EQ(w.game().scene()->name(), "MenuGame");

    std::string bytes, error;
    ASSERT_TRUE(engine::EncodeReplay(w.made(), bytes, error)) << error;
    ASSERT_NE(bytes.find(" advert_shown\n"), std::string::npos);
    const server::Verdict v = server::Verify(bytes);
    ASSERT_TRUE(v.ok()) << v.error;
    // Raced from clock 0 rather than the session's: the same ticks, a sum
    // of them rounded at another size.
    EXPECT_NEAR(v.et, *et, 1e-9);
    engine::Replay canon;
    ASSERT_TRUE(engine::DecodeReplay(v.canonical, canon, error)) << error;
    EXPECT_EQ(canon.ticks, line + 180) << "the line and the ghost's tail past it";
    EXPECT_NEAR(servertest::ReplayEt(v.canonical, false), *et, 1e-9);
  }
}

}  // namespace

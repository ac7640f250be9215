// The engine as heard, measured from the rendered race: how soon a shift is
// heard and how deep it cuts, the bounce off the limiter, no offset in
// either channel, how unevenly an engine fires (cycle-to-cycle jitter and
// shimmer, spectral flatness), and where in the stereo picture a bike is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "presentation/DanHoi.h"
#include "race/AIcontroller.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"
#include "sound/analysis.h"
#include "sound/synth.h"
#include "sound_rig.h"

using testing_support::SoundRig;

namespace {

constexpr double kTick = 1.0 / 120;
constexpr int kRate = SoundRig::kRate;

DanHoi& SetOf(SoundRig& rig, bool player) {
  DanHoi* d = nullptr;
  if (player) {
    if (auto* pc = rig.game.scene()->FindComponent<PlayerController>())
      d = dynamic_cast<DanHoi*>(pc->danHoi);
  } else if (auto* ai = rig.game.scene()->FindComponent<AIcontroller>()) {
    d = dynamic_cast<DanHoi*>(ai->danHoi);
  }
  if (!d) throw std::runtime_error("no engine-sound set");
  return *d;
}

// Every source of a rider's engine-sound set off: the other bike alone.
void Silence(SoundRig& rig, bool player) {
  for (auto* c : SetOf(rig, player).gameObject().children())
    if (auto* a = c->GetComponent<engine::AudioSource>()) a->enabled = false;
}

double IdleHz(DanHoi& d) {
  for (auto* c : d.gameObject().children())
    if (auto* a = c->GetComponent<engine::AudioSource>(); a && a->loop)
      return a->pitch * sound::kEngineHz;
  return 0;
}

// Both channels averaged, as a listener on one speaker hears them.
std::vector<float> Mono(const SoundRig& rig) {
  std::vector<float> m(rig.left.size());
  for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (rig.left[i] + rig.right[i]);
  return m;
}

double Rms(const std::vector<float>& x, size_t a, size_t b) {
  return sound::Rms(x.data() + a, b - a);
}

// Right over left in dB between two unscaled times.
double Balance(const SoundRig& rig, double from, double to) {
  const size_t a = rig.Index(from), b = std::min(rig.Index(to), rig.left.size());
  return 20 * std::log10(Rms(rig.right, a, b) / Rms(rig.left, a, b));
}

// How often a stretch's level falls away and comes back: its 10 ms levels
// (5 ms apart) crossing down through the middle of their range, counted
// once they have been 1 dB above it.
double DipsPerSecond(const std::vector<float>& x, size_t a, size_t b) {
  const size_t ms = kRate / 1000;
  std::vector<double> db;
  for (size_t i = a; i + 10 * ms <= b; i += 5 * ms)
    db.push_back(20 * std::log10(std::max(Rms(x, i, i + 10 * ms), 1e-9)));
  if (db.empty()) return 0;
  const double mid =
      0.5 * (*std::max_element(db.begin(), db.end()) + *std::min_element(db.begin(), db.end()));
  int dips = 0;
  bool up = false;
  for (double v : db) {
    if (v > mid + 1) up = true;
    if (up && v < mid - 1) {
      ++dips;
      up = false;
    }
  }
  return dips / (static_cast<double>(b - a) / kRate);
}

// Clutch in, then out as the go lamp lights: the launch without revs.
void LaunchAtGo(SoundRig& rig) {
  rig.Seconds(0.3);
  rig.Press("clutch");
  while (!GameConTroller::BatDauDem && rig.Now() < 20) rig.Tick();
  rig.Release("clutch");
}

}  // namespace

// The shift is heard in the tick the rider shifts, not at the next speed
// step: within 20 ms of the shift the note has fallen by a tenth (it took 83
// to 118 ms when it waited for the step), and the ignition's cut dips the
// level by 8 dB and more, where mid-gear it moves by a few.
TEST(soundMeasures, ShiftIsHeardAtOnceWithItsCut) {
  struct Case {
    const char* name;
    int he, xe;
    bool player;  // whose shifts: the player's, alone, or the opponent's with the player silent
  };
  const Case cases[] = {{"open, the player", 0, 19, true},
                        {"two-stroke, the player", 2, 3, true},
                        {"open, the opponent", 0, 18, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRig rig;
    for (const char* other : {"DeBa", "TiengLop", "Den4", "Den3", "Den2", "Den1", "Den0"})
      rig.Mute(other);
    if (c.player) {
      rig.Bikes(c.he, c.xe, 0, 0);
      rig.store.SetInt(Keys::SingleMode, 1);
    } else {
      rig.Bikes(0, 0, c.he, c.xe);
    }
    rig.Load("2k");
    if (!c.player) Silence(rig, true);
    rig.Race(1.5, 0.15, 92, 0.5);
    const std::vector<float> x = Mono(rig);
    const auto shifts = rig.trace.Named("shift", c.player ? "player" : "ai");
    ASSERT_GE(shifts.size(), 3u);
    for (size_t i = 0; i < shifts.size(); ++i) {
      const auto& s = shifts[i];
      SCOPED_TRACE(testing::Message() << "shift at " << s.real);
      const size_t at = rig.Index(s.real);
      const double fall = sound::PitchFallDelay(x.data(), x.size(), kRate, at, 0.1, 0.25);
      EXPECT_GE(fall, 0.0) << "the note falls";
      EXPECT_LE(fall, 0.02) << "within 20 ms";
      EXPECT_GE(sound::LevelDipDb(x.data(), x.size(), kRate, at, 0.12), 8.0) << "the cut";
      // The same measure halfway through the gear before: the running note
      // alone (the opponent sits on its limiter before it shifts).
      if (i > 0) {
        const double mid = 0.5 * (shifts[i - 1].real + s.real);
        EXPECT_LT(sound::LevelDipDb(x.data(), x.size(), kRate, rig.Index(mid), 0.12), 4.0);
      }
    }
  }
}

// Held on the limiter the engine is not one steady tone: the ignition cuts
// in and out 6 to 20 times a second, the level swinging by 8 dB and more
// (it moved by under 1.5 dB before), and between the cuts it is back at the
// limiter's note. Revving against the clutch in the countdown, and pinned at
// the top of first gear when the rider never shifts.
TEST(soundMeasures, HeldAtTheLimiterTheEngineBounces) {
  struct Case {
    const char* name;
    bool inGear;
  };
  for (const Case& c :
       {Case{"revving in the countdown", false}, Case{"pinned in first gear", true}}) {
    SCOPED_TRACE(c.name);
    SoundRig rig;
    for (const char* other :
         {"DeBa", "TiengLop", "ThongGa", "Den4", "Den3", "Den2", "Den1", "Den0"})
      rig.Mute(other);
    rig.Bikes(0, 19, 0, 0);
    rig.store.SetInt(Keys::SingleMode, 1);
    rig.Load("2k");
    DanHoi& d = SetOf(rig, true);
    double limiter = IdleHz(d);
    if (c.inGear) {
      LaunchAtGo(rig);
      rig.Seconds(3.5);  // first gear tops out within about a second and a half
      limiter *= std::exp2(d.PitchChayMax);
    } else {
      rig.Seconds(0.3);
      rig.Press("clutch");
      rig.Press("throttle");
      rig.Seconds(3.0);  // the limiter is reached after about 1.2 s
      limiter *= std::exp2(d.PitchNetMax);
    }
    const std::vector<float> x = Mono(rig);
    const size_t a = rig.Index(rig.Now() - 1.2), b = rig.Index(rig.Now());
    EXPECT_GE(sound::LevelSpreadDb(x.data() + a, b - a, kRate), 8.0);
    const double dips = DipsPerSecond(x, a, b);
    EXPECT_GE(dips, 6.0);
    EXPECT_LE(dips, 20.0);
    double highest = 0;
    for (double t = rig.Now() - 1.2; t < rig.Now(); t += 0.01)
      highest = std::max(highest, rig.PitchAt(t - 0.02, t, 250).hz);
    EXPECT_NEAR(highest, limiter, limiter * 0.015) << "the limiter's note between the cuts";
  }
}

// The wave's own offset and what the limiter's bending adds are taken out:
// every half second of a race, in both channels, averages to within 0.002
// of zero (races measured up to -0.06 before).
TEST(soundMeasures, NoOffsetInEitherChannel) {
  struct Case {
    int he, xe, heAI, xeAI;
  };
  for (const Case& c : {Case{0, 19, 0, 18}, Case{2, 8, 2, 7}, Case{1, 9, 0, 0}}) {
    SCOPED_TRACE(testing::Message()
                 << c.he << ":" << c.xe << " against " << c.heAI << ":" << c.xeAI);
    SoundRig rig;
    rig.Bikes(c.he, c.xe, c.heAI, c.xeAI);
    rig.Load("2k");
    rig.Race(3.0);
    const size_t half = kRate / 2;
    int windows = 0;
    for (size_t a = 0; a + half <= rig.left.size(); a += half, ++windows) {
      SCOPED_TRACE(testing::Message() << "from " << static_cast<double>(a) / kRate << " s");
      EXPECT_LT(std::fabs(sound::Mean(rig.left.data() + a, half)), 0.002);
      EXPECT_LT(std::fabs(sound::Mean(rig.right.data() + a, half)), 0.002);
    }
    EXPECT_GT(windows, 20);
  }
}

// Combustion is uneven from one cycle to the next: at idle each cycle's
// length changes by 0.4 to 3 % and its level by 4 to 20 % (0.05 % and 2 %
// when every cycle was the same), and in top gear the note has noise of its
// own between the harmonics: its spectral flatness at least twice what an
// even note of that class measured, still far from a hiss (white noise
// measures about 0.56).
TEST(soundMeasures, CombustionIsUneven) {
  struct Case {
    int he, xe;
    double flatnessAtLeast;  // an even note: 0.0014, 0.0076, 0.040
  };
  for (const Case& c : {Case{0, 19, 0.0028}, Case{1, 5, 0.015}, Case{2, 3, 0.08}}) {
    SCOPED_TRACE(testing::Message() << "class " << c.he);
    SoundRig rig;
    for (const char* other : {"DeBa", "TiengLop", "Den4", "Den3", "Den2", "Den1", "Den0"})
      rig.Mute(other);
    rig.Bikes(c.he, c.xe, 0, 0);
    rig.store.SetInt(Keys::SingleMode, 1);
    rig.Load("2k");
    rig.Seconds(1.0);
    std::vector<float> x = Mono(rig);
    const size_t a = rig.Index(0.2), b = rig.Index(1.0);
    const sound::CycleVariation idle = sound::CycleToCycle(x.data() + a, b - a, kRate, 50, 400);
    EXPECT_NEAR(idle.hz, IdleHz(SetOf(rig, true)), IdleHz(SetOf(rig, true)) * 0.03);
    EXPECT_GE(idle.jitter, 0.004);
    EXPECT_LE(idle.jitter, 0.03);
    EXPECT_GE(idle.shimmer, 0.04);
    EXPECT_LE(idle.shimmer, 0.2);

    rig.Race(1.5, 0.15, 92, 0.5);
    x = Mono(rig);
    // The longest gear after the first, from its dip to the next shift or
    // the line: the running note alone.
    const auto shifts = rig.trace.Named("shift", "player");
    const auto lines = rig.trace.Named("contact", "player");
    ASSERT_GE(shifts.size(), 2u);
    ASSERT_GE(lines.size(), 2u);
    size_t top = 0, end = 0;
    for (size_t i = 0; i < shifts.size(); ++i) {
      const size_t from = rig.Index(shifts[i].real + 0.3);
      const size_t to =
          rig.Index((i + 1 < shifts.size() ? shifts[i + 1].real : lines.back().real) - 0.1);
      if (to > from && to - from > end - top) {
        top = from;
        end = to;
      }
    }
    ASSERT_GT(end, top + kRate / 2);
    const double flat = sound::SpectralFlatness(x.data() + top, end - top, kRate, 150, 6000);
    EXPECT_GE(flat, c.flatnessAtLeast);
    EXPECT_LE(flat, 0.35);
    const sound::CycleVariation run =
        sound::CycleToCycle(x.data() + top, end - top, kRate, 100, 1000);
    EXPECT_GE(run.jitter, 0.003);
    EXPECT_LE(run.jitter, 0.03);
  }
}

// At the line, seen from behind, the opponent stands in its lane on the side
// away from the SHIFT control (left of the picture for a right hand, right of
// it for a left hand) and is heard there; the player's own bike, near the
// middle of the picture, is heard near the middle.
TEST(soundMeasures, OpponentIsHeardOnItsSideOfThePicture) {
  for (bool mirrored : {false, true})
    for (bool player : {false, true}) {
      SCOPED_TRACE(std::string(player ? "the player's bike alone" : "the opponent alone") +
                   (mirrored ? ", left-handed" : ", right-handed"));
      SoundRig rig;
      rig.game.playerOptions().mirrored = mirrored;
      for (const char* lamp : {"Den4", "Den3", "Den2", "Den1", "Den0"}) rig.Mute(lamp);
      rig.Bikes(0, 19, 2, 3);
      rig.Load("2k");
      Silence(rig, !player);
      rig.Seconds(1.2);
      const double balance = Balance(rig, 0.4, 1.2);
      if (player)
        EXPECT_LT(std::fabs(balance), 1.5);  // its lane a little off the middle
      else
        EXPECT_GT(mirrored ? balance : -balance, 2.5);
    }
}

// A spatial source is heard by the sine of its angle off the camera's axis:
// to its side when close beside the view, barely off the middle far ahead,
// in the middle straight ahead; a source that is not spatial (a menu click)
// is always in the middle.
TEST(soundMeasures, SpatialSourcesArePannedByTheirPlaceInTheView) {
  struct Case {
    const char* name;
    engine::Vec3 at;
    bool spatial;
    double lo, hi;  // right over left, dB
  };
  const Case cases[] = {
      {"right, near", {3, 0, 3}, true, 6, 20},
      {"left, near", {-3, 0, 3}, true, -20, -6},
      {"straight ahead", {0, 0, 10}, true, -0.1, 0.1},
      {"right, far ahead", {3, 0, 60}, true, 0.2, 2},
      {"right, behind", {3, 0, -3}, true, 6, 20},
      {"not spatial", {3, 0, 3}, false, -0.01, 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRig rig;
    rig.game.RegisterScene("pan", [&c](engine::Scene& s) {
      s.CreateObject("camera").AddComponent<engine::Camera>();
      engine::GameObject& o = s.CreateObject("engine");
      o.transform().SetPosition(c.at);
      auto& a = o.AddComponent<engine::AudioSource>();
      a.clip = "engine_idle:0";
      a.loop = a.playOnStart = true;
      a.spatial = c.spatial;
    });
    rig.Load("pan");
    rig.Seconds(0.5);
    const double balance = Balance(rig, 0.2, 0.5);
    EXPECT_GE(balance, c.lo);
    EXPECT_LE(balance, c.hi);
  }
}

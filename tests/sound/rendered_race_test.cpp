// The race as heard: the real "2k" scene rendered offline at 48 kHz through
// the window's bridge and synthesiser, measured (level, autocorrelation
// pitch, the level at a beep's frequency), and compared with what the
// engine-sound sets wrote to their mixers. A one-shot is found as the
// difference between a run and the same run with that source muted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"
#include "engine/game_object.h"
#include "presentation/DanHoi.h"
#include "race/DenTinhHieu.h"
#include "race/PlayerController.h"
#include "sound/analysis.h"
#include "sound/synth.h"
#include "sound_rig.h"

using testing_support::Difference;
using testing_support::Onset;
using testing_support::SoundRig;

namespace {

constexpr double kTick = 1.0 / 120;
constexpr double kAudible = 1e-3;

DanHoi& PlayerSet(SoundRig& rig) {
  auto* pc = rig.game.scene()->FindComponent<PlayerController>();
  auto* set = pc ? dynamic_cast<DanHoi*>(pc->danHoi) : nullptr;
  if (!set) throw std::runtime_error("the player has no engine-sound set");
  return *set;
}

// The idle note of a set: its loops' rate times the synthesiser's engine note.
double IdleHz(DanHoi& d) {
  for (auto* c : d.gameObject().children())
    if (auto* a = c->GetComponent<engine::AudioSource>(); a && a->loop)
      return a->pitch * sound::kEngineHz;
  return 0;
}

// A solo run (the opponent hidden, so one engine is heard) on this bike.
void Solo(SoundRig& rig, int he, int xe) {
  rig.Bikes(he, xe, 0, 0);
  rig.store.SetInt(Keys::SingleMode, 1);
  rig.Load("2k");
}

}  // namespace

TEST(soundRendered, SilentWhereEveryLevelIsMinus80) {
  struct Case {
    const char* name;
    float master, idle, rev, run;  // dB
    bool audible;
  };
  const Case cases[] = {
      {"every level -80", 0, -80, -80, -80, false},
      {"master -80", -80, 0, 0, 0, false},
      {"idle up", 0, -6, -80, -80, true},
      {"rev up", 0, -80, -6, -80, true},
      {"running up", 0, -80, -80, -6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRig rig;
    rig.game.RegisterScene("mixer", [&c](engine::Scene& s) {
      auto& m = s.CreateObject("mixer").AddComponent<engine::AudioMixer>();
      m.Expose("Vol", c.master).Expose("Vol_GaAnti", c.idle).Expose("Vol_Net", c.rev);
      m.Expose("Vol_Chay", c.run).Expose("Vol_AmPhu", -80).Expose("Pit_Net", 1).Expose("Pit_Chay", 1);
      const char* loops[3][3] = {{"engine_idle:0", "Vol_GaAnti", ""},
                                 {"engine_rev:0", "Vol_Net", "Pit_Net"},
                                 {"engine_run:0", "Vol_Chay", "Pit_Chay"}};
      for (auto& l : loops) {
        auto& a = s.CreateObject(l[0]).AddComponent<engine::AudioSource>();
        a.clip = l[0];
        a.loop = a.playOnStart = true;
        a.mixer = &m;
        a.levelParam = l[1];
        a.pitchParam = l[2];
      }
    });
    rig.Load("mixer");
    rig.Seconds(0.5);
    float loudest = 0;
    for (float v : rig.left) loudest = std::max(loudest, std::fabs(v));
    if (c.audible)
      EXPECT_GT(rig.Rms(0.1, 0.5), 0.01);
    else
      EXPECT_EQ(loudest, 0.0f) << "not a single sample off zero";
  }
}

// Each class idles audibly at its own note, and sounds like itself: the
// big four-stroke darkest, the two-stroke brightest.
TEST(soundRendered, IdleAudibleAtRestOnTheClassNote) {
  struct Case {
    int he, xe;
  };
  const Case cases[] = {{0, 19}, {1, 5}, {2, 3}};
  double centroid[3] = {};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "class " << cases[i].he);
    SoundRig rig;
    Solo(rig, cases[i].he, cases[i].xe);
    rig.Seconds(1.0);
    EXPECT_GT(rig.Rms(0.5, 1.0), 0.01);
    const double want = IdleHz(PlayerSet(rig));
    EXPECT_NEAR(rig.PitchAt(0.6, 0.7).hz, want, want * 0.02);
    const std::vector<float> x = rig.Span(0.5, 1.0);
    centroid[i] = sound::SpectralCentroid(x.data(), x.size(), SoundRig::kRate);
  }
  EXPECT_LT(centroid[0], centroid[1]);
  EXPECT_LT(centroid[1], centroid[2]);
}

// Holding the throttle: "Pit_Net" climbs 2 octaves a second from its minimum,
// and the heard note climbs with it, up to the limiter.
TEST(soundRendered, RevPitchRisesWhileTheThrottleIsHeld) {
  SoundRig rig;
  for (const char* lamp : {"Den4", "Den3", "Den2", "Den1"}) rig.Mute(lamp);  // the loop alone
  Solo(rig, 0, 19);
  rig.Seconds(0.3);
  DanHoi& d = PlayerSet(rig);
  const double idle = IdleHz(d);
  std::vector<std::pair<double, float>> written;  // unscaled time, octaves
  d.Mixer->onWrite = [&](const engine::AudioMixer&, std::string_view name, float value) {
    if (name == "Pit_Net") written.push_back({rig.Now(), value});
  };
  rig.Press("clutch");
  rig.Press("throttle");
  rig.Seconds(2.5);
  d.Mixer->onWrite = nullptr;
  ASSERT_GT(written.size(), 100u);
  // What the mixer asked for at a moment (the latest write before it).
  auto asked = [&](double t) {
    float v = written.front().second;
    for (const auto& [at, octaves] : written)
      if (at <= t) v = octaves;
    return idle * std::exp2(v);
  };
  double last = 0;
  for (double t = written.front().first + 0.15; t < written.front().first + 1.3; t += 0.2) {
    // The heard note glides 25 ms behind the mixer.
    const double want = asked(t - 0.03 - 0.025);
    const double heard = rig.PitchAt(t - 0.06, t).hz;
    SCOPED_TRACE(testing::Message() << "at " << t << " s, mixer " << want << " Hz");
    EXPECT_NEAR(heard, want, want * 0.05) << "follows the mixer";
    EXPECT_GT(heard, last * 1.2) << "and keeps rising";
    last = heard;
  }
  const double limiter = idle * std::exp2(d.PitchNetMax);
  EXPECT_NEAR(asked(rig.Now()), limiter, limiter * 1e-5);
  // There it bounces off the limiter (sagging a little while cut): the note
  // it reaches between the cuts is the limiter's.
  double highest = 0;
  for (double t = rig.Now() - 0.3; t < rig.Now(); t += 0.01)
    highest = std::max(highest, rig.PitchAt(t - 0.02, t, 250).hz);
  EXPECT_NEAR(highest, limiter, limiter * 0.01);
  EXPECT_GE(limiter, 450);
  EXPECT_LE(limiter, 650);
}

// Launch, finish and release one-shots start in the tick that plays them and
// are heard; each found as what its source adds to the run.
TEST(soundRendered, OneShotsAtTheirTicks) {
  struct Case {
    const char* object;  // the sources muted in the second run
    const char* sound;   // the trace's name for it
  };
  const Case cases[] = {{"DeBa", "launch"}, {"VeDich", "finish"}, {"ThongGa", "release"}};
  SoundRig full;
  full.Bikes(0, 19, 2, 3);
  full.Load("2k");
  full.Race();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    SoundRig muted;
    muted.Mute(c.object);
    muted.Bikes(0, 19, 2, 3);
    muted.Load("2k");
    muted.Race();
    const auto shots = full.trace.Named("oneshot", "", c.sound);
    ASSERT_FALSE(shots.empty());
    const std::vector<float> d = Difference(full, muted);
    // Before the first one nothing differs, to the last bit.
    const size_t first = full.Index(shots.front().real - kTick);
    EXPECT_GE(Onset(d, 0, 0.0f), first);
    for (const auto& shot : shots) {
      SCOPED_TRACE(testing::Message() << shot.owner << " at " << shot.real);
      const size_t tick = full.Index(shot.real - kTick);
      EXPECT_LT(Onset(d, tick, 0.0f), full.Index(shot.real)) << "starts in its own tick";
      EXPECT_GT(testing_support::Rms(d, tick, full.Index(shot.real + 0.15)), kAudible);
    }
  }
}

// Speed steps through the gears of a solo run: within a gear the heard note
// follows "Pit_Chay" up through about an octave; at a shift it dips.
TEST(soundRendered, RunningPitchClimbsThroughAGearAndDropsAtAShift) {
  SoundRig rig;
  for (const char* other : {"DeBa", "TiengLop", "Den0"}) rig.Mute(other);  // the loop alone
  Solo(rig, 0, 19);
  struct Step {
    double t;
    int gear;
    double mixerHz, heardHz;
    bool shiftedWithin = false;  // a shift came before the step's samples were measured
  };
  std::vector<Step> steps;
  auto* pc = rig.game.scene()->FindComponent<PlayerController>();
  DanHoi& d = PlayerSet(rig);
  const double idle = IdleHz(d);
  // Each speed step writes "Pit_Chay" once.
  d.Mixer->onWrite = [&](const engine::AudioMixer&, std::string_view name, float value) {
    if (name == "Pit_Chay" && !pc->CanDich)
      steps.push_back({rig.Now(), pc->CapSoHienTai, idle * std::exp2(value), 0});
  };
  rig.Race(2.0, 0.1, 95, 0.5);
  d.Mixer->onWrite = nullptr;
  ASSERT_GT(steps.size(), 20u);
  const auto shifts = rig.trace.Named("shift", "player");
  ASSERT_GE(shifts.size(), 3u);
  // A step's samples start a tick before its time; by its second half the
  // glide has arrived. A shift is heard from its own tick on, so a step it
  // comes after is heard at the shift's note.
  for (Step& s : steps) {
    s.heardHz = rig.PitchAt(s.t + 0.045, s.t + 0.095).hz;
    for (const auto& sh : shifts) {
      if (sh.real > s.t && sh.real - kTick < s.t + 0.095) s.shiftedWithin = true;
    }
  }
  int checkedGears = 0, checkedShifts = 0;
  for (size_t i = 2; i < steps.size(); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(testing::Message() << "step at " << s.t << " s, gear " << s.gear);
    // Steps within a gear (the dip and the climb out of it are glides).
    if (steps[i - 2].gear == s.gear && !s.shiftedWithin) {
      EXPECT_NEAR(s.heardHz, s.mixerHz, s.mixerHz * 0.04) << "the note follows the mixer";
    }
  }
  for (const auto& sh : shifts) {
    SCOPED_TRACE(testing::Message() << "shift at " << sh.real);
    // The note just before the shift's tick, then the new gear's first step: a dip.
    const double before = rig.PitchAt(sh.real - kTick - 0.05, sh.real - kTick).hz;
    auto first =
        std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.t >= sh.real; });
    if (first == steps.end()) continue;
    EXPECT_LT(first->heardHz, before * 0.75);
    ++checkedShifts;
  }
  for (int g = 2; g <= 4; ++g) {
    std::vector<double> heard;
    for (const Step& s : steps)
      if (s.gear == g && !s.shiftedWithin) heard.push_back(s.heardHz);
    if (heard.size() < 5) continue;
    SCOPED_TRACE(testing::Message() << "gear " << g);
    // After the dip, the climb to the top of the gear: about an octave.
    const double low = *std::min_element(heard.begin() + 1, heard.end());
    const double high = *std::max_element(heard.begin(), heard.end());
    EXPECT_GT(heard.back(), heard[1] * 1.4) << "climbs through the gear";
    EXPECT_GT(std::log2(high / low), 0.6);
    EXPECT_LT(std::log2(high / low), 2.5);
    ++checkedGears;
  }
  EXPECT_GE(checkedGears, 2);
  EXPECT_GE(checkedShifts, 3);
}

// The start tree: a beep as each lamp comes on, in that tick, an octave up at
// the go lamp; the waiting lamp lit again for the next count does not beep.
TEST(soundRendered, BeepsAtTheLampsTicks) {
  SoundRig full, muted;
  for (const char* lamp : {"Den4", "Den3", "Den2", "Den1", "Den0"}) muted.Mute(lamp);
  for (SoundRig* rig : {&full, &muted}) {
    rig->Bikes(0, 19, 2, 3);
    rig->Load("2k");
    rig->Seconds(0.3);
    rig->Press("clutch");
    rig->Seconds(6.0);
  }
  const std::vector<float> d = Difference(full, muted);
  const auto lights = full.trace.Named("lights");
  ASSERT_GE(lights.size(), 9u);
  int beeps = 0;
  for (size_t i = 0; i < lights.size(); ++i) {
    const auto& l = lights[i];
    SCOPED_TRACE(testing::Message() << "lamp value " << l.value << " at " << l.t);
    const size_t tick = full.Index(l.real - kTick), end = full.Index(l.real);
    const bool lights_up = i == 0 || l.value <= 3;
    const double in = testing_support::Rms(d, tick, full.Index(l.real + 0.1));
    if (!lights_up) {
      EXPECT_LT(in, 1e-9) << "the waiting lamp again: no beep";
      continue;
    }
    ++beeps;
    EXPECT_LT(Onset(d, tick, 0.0f), end) << "in the lamp's own tick";
    const std::vector<float> x(d.begin() + static_cast<std::ptrdiff_t>(tick),
                               d.begin() + static_cast<std::ptrdiff_t>(full.Index(l.real + 0.1)));
    const double low = sound::LevelAt(x.data(), x.size(), SoundRig::kRate, 784);
    const double high = sound::LevelAt(x.data(), x.size(), SoundRig::kRate, 1568);
    if (l.value == 0)
      EXPECT_GT(high, 4 * low) << "the go lamp an octave up";
    else
      EXPECT_GT(low, 4 * high);
  }
  EXPECT_EQ(beeps, 5);
}

TEST(soundRendered, SilentAfterTheSetsAreDestroyed) {
  SoundRig rig;
  rig.Bikes(0, 19, 2, 3);
  rig.Load("2k");
  rig.Race(1.5, 0.15, 92, 5.0);
  const auto removed = rig.trace.Named("sound_set_removed");
  ASSERT_EQ(removed.size(), 2u);
  const auto finishes = rig.trace.Named("oneshot", "", "finish");
  ASSERT_FALSE(finishes.empty());
  const double gone = std::max(removed[0].real, removed[1].real);
  // The finish one-shot, started before, rings out its 1.6 s; then nothing.
  const double quiet = std::max(gone, finishes.back().real + 1.6);
  ASSERT_LT(quiet + 0.5, rig.Now());
  EXPECT_GT(rig.Rms(gone - 0.3, gone), kAudible) << "heard up to the end";
  EXPECT_EQ(rig.Rms(quiet + 0.02, rig.Now()), 0.0) << "not a sample after";
}

// Every sample within [-1, 1]; and nowhere in a race a step from one sample
// to the next above 0.45 (two two-strokes flat out, the brightest sound of
// the game, step by about 0.4; a loop at full running level switched hard
// steps by up to 0.7).
TEST(soundRendered, RacesStayInsideUnitRangeAndUnderTheJumpBound) {
  struct Case {
    int he, xe, heAI, xeAI;
  };
  for (const Case& c : {Case{0, 19, 0, 18}, Case{2, 8, 2, 7}, Case{1, 9, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.he << ":" << c.xe << " against " << c.heAI << ":" << c.xeAI);
    SoundRig rig;
    rig.Bikes(c.he, c.xe, c.heAI, c.xeAI);
    rig.Load("2k");
    rig.Race(3.0);
    EXPECT_LE(rig.worst, 1.0f);
    EXPECT_GT(rig.worst, 0.2f) << "a race is not whispered";
    EXPECT_LE(rig.jump, 0.45f);
  }
  // Far more than any scene sends: forty loops at +24 dB still stay inside.
  SoundRig loud;
  loud.game.RegisterScene("loud", [](engine::Scene& s) {
    for (int i = 0; i < 40; ++i) {
      auto& a = s.CreateObject("loop" + std::to_string(i)).AddComponent<engine::AudioSource>();
      a.clip = "engine_run:" + std::to_string(i % 3);
      a.loop = a.playOnStart = true;
      a.volume = 16;
      a.pitch = 1 + 0.1f * static_cast<float>(i);
    }
  });
  loud.Load("loud");
  loud.Seconds(0.5);
  EXPECT_LE(loud.worst, 1.0f);
  EXPECT_GT(loud.worst, 0.95f);
}

// The tyre chirps at the launch, louder and longer the more launch charge
// the throttle built.
TEST(soundRendered, TyreChirpGrowsWithTheLaunchCharge) {
  double level[2] = {}, length[2] = {};
  for (int full = 0; full < 2; ++full) {
    SoundRig with, without;
    without.Mute("TiengLop");
    for (SoundRig* rig : {&with, &without}) {
      Solo(*rig, 0, 19);
      rig->Race(full ? 2.0 : 0.25, 0.15, 92, 1.0);
    }
    const auto launch = with.trace.Named("launch", "player");
    ASSERT_EQ(launch.size(), 1u);
    const std::vector<float> d = Difference(with, without);
    const size_t at = with.Index(launch[0].real - kTick);
    level[full] = testing_support::Rms(d, at, at + SoundRig::kRate / 10);
    size_t last = at;
    for (size_t i = at; i < d.size() && i < at + SoundRig::kRate; ++i)
      if (std::fabs(d[i]) > 1e-4f) last = i;
    length[full] = static_cast<double>(last - at) / SoundRig::kRate;
  }
  EXPECT_GT(level[1], kAudible);
  EXPECT_GT(level[1], 1.5 * level[0]);
  EXPECT_GT(length[1], length[0] + 0.1);
}

namespace {
double LargestJump(const std::vector<float>& x, size_t a, size_t b) {
  double m = 0;
  for (size_t i = std::max<size_t>(a, 1); i < std::min(b, x.size()); ++i)
    m = std::max(m, static_cast<double>(std::fabs(x[i] - x[i - 1])));
  return m;
}
// A click: around a change, a jump from one sample to the next larger than
// the sound does by itself on either side of it (1.25 times, plus a hair).
// The sound on either side is taken over a quarter of a second: an engine
// fires unevenly, so its largest jump shows only over many cycles.
bool Clicks(const std::vector<float>& x, size_t at, double* jump = nullptr, double* bound = nullptr) {
  const size_t ms = SoundRig::kRate / 1000;
  const double around = std::max(LargestJump(x, at - 300 * ms, at - 20 * ms),
                                 LargestJump(x, at + 80 * ms, at + 330 * ms));
  const double near = LargestJump(x, at - 10 * ms, at + 30 * ms);
  if (jump) *jump = near;
  if (bound) *bound = 1.25 * around + 0.002;
  return near > 1.25 * around + 0.002;
}
}  // namespace

// Every kind of change the game makes, each made at once: levels on and
// off, pitch leaps, the distance volume, the sound setting, pause and
// resume, a source destroyed, the scene replaced. None may click.
TEST(soundRendered, NoClickAtAnyParameterChange) {
  for (const char* clip : {"engine_run:0", "engine_run:2"}) {
    SCOPED_TRACE(clip);
    SoundRig rig;
    engine::AudioMixer* mixer = nullptr;
    rig.game.RegisterScene("clicks", [&](engine::Scene& s) {
      auto& m = s.CreateObject("mixer").AddComponent<engine::AudioMixer>();
      m.Expose("Vol", 0).Expose("Vol_Chay", -80).Expose("Pit_Chay", 0).Expose("Vol_Net", -80);
      mixer = &m;
      for (const char* level : {"Vol_Chay", "Vol_Net"}) {
        auto& a = s.CreateObject(level).AddComponent<engine::AudioSource>();
        a.clip = clip;
        a.loop = a.playOnStart = true;
        a.mixer = &m;
        a.levelParam = level;
        a.pitchParam = "Pit_Chay";
        a.pitch = level[4] == 'N' ? 1.5f : 1.0f;
      }
    });
    rig.game.RegisterScene("empty", [](engine::Scene&) {});
    rig.Load("clicks");
    struct Change {
      const char* what;
      std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"level on", [&] { mixer->SetFloat("Vol_Chay", -2); }},
        {"pitch up two octaves", [&] { mixer->SetFloat("Pit_Chay", 2.0f); }},
        {"pitch down an octave and a half", [&] { mixer->SetFloat("Pit_Chay", 0.5f); }},
        {"distance volume -20 dB", [&] { mixer->SetFloat("Vol", -20); }},
        {"distance volume back", [&] { mixer->SetFloat("Vol", 0); }},
        {"sound off", [&] { rig.sound.synth().SetMasterGain(0); }},
        {"sound on", [&] { rig.sound.synth().SetMasterGain(1); }},
        {"pause", [&] { rig.game.time().setTimeScale(0); }},
        {"resume", [&] { rig.game.time().setTimeScale(1); }},
        {"level off", [&] { mixer->SetFloat("Vol_Chay", -80); }},
        {"level on again", [&] { mixer->SetFloat("Vol_Chay", -2); }},
        {"second loop on", [&] { mixer->SetFloat("Vol_Net", -6); }},
        {"its source destroyed", [&] { rig.game.scene()->Destroy(rig.game.scene()->Find("Vol_Net")); }},
        {"scene replaced", [&] { rig.game.LoadScene("empty"); }},
    };
    std::vector<double> at;
    rig.Seconds(0.3);
    for (const Change& c : changes) {
      at.push_back(rig.Now());
      c.make();
      rig.Seconds(0.35);
    }
    for (size_t i = 0; i < changes.size(); ++i) {
      SCOPED_TRACE(changes[i].what);
      double jump = 0, bound = 0;
      EXPECT_FALSE(Clicks(rig.left, rig.Index(at[i]), &jump, &bound))
          << "jump " << jump << " over the bound " << bound;
    }
    // The same measure finds a hard cut of the running loop.
    std::vector<float> cut = rig.Span(0, at[1]);
    const size_t mid = rig.Index(at[1] - 0.15);
    size_t peak = mid;
    for (size_t i = mid; i < mid + 480; ++i)
      if (std::fabs(cut[i]) > std::fabs(cut[peak])) peak = i;
    std::fill(cut.begin() + static_cast<std::ptrdiff_t>(peak), cut.end(), 0.0f);
    cut.resize(cut.size() + SoundRig::kRate / 5, 0.0f);
    EXPECT_TRUE(Clicks(cut, peak)) << "a cut is a click";
  }
}

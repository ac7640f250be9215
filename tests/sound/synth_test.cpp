// The sound bridge and synthesiser: mixer decibels become gains, a Play()
// starts a one-shot, a silent loop stays silent.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/game_fixture.h"
#include "engine/audio.h"
#include "engine/scene.h"
#include "sound/bridge.h"
#include "sound/synth.h"

using sound::AudioBlock;
using sound::Clip;

namespace {
// Renders stretches of sound and measures their mean square over both channels, which the tests
// compare with thresholds for silence and for audible sound. A level travels from a mixer
// parameter through the bridge's Collect into a block, and from there through Apply into the
// synthesiser, so each change needs both calls before the next render. Rendering also moves the
// synthesiser's time on: calls whose result is dropped are there to let a fade or a one-shot run
// out.
double Energy(sound::Synth& s, int frames) {
  std::vector<float> buf(static_cast<size_t>(frames) * 2);
  s.Render(buf.data(), frames);
  double e = 0;
  for (float v : buf) e += static_cast<double>(v) * v;
  return e / static_cast<double>(buf.size());
}
}  // namespace

TEST(soundSynth, ClipNamesAndDecibels) {
  int timbre = -1;
  std::uint32_t variant = 0;
  EXPECT_EQ(sound::ClipOf("engine_rev:2", timbre, variant), Clip::EngineRev);
  EXPECT_EQ(timbre, 2);
  // timbre still holds 2 from the call above, so reading 0 shows that a name without a number
  // resets it.
  EXPECT_EQ(sound::ClipOf("engine_idle", timbre, variant), Clip::EngineIdle);
  EXPECT_EQ(timbre, 0);
  EXPECT_EQ(sound::ClipOf("click_back", timbre, variant), Clip::Click);
  EXPECT_EQ(sound::ClipOf("whatever", timbre, variant), Clip::Other);
  EXPECT_FLOAT_EQ(engine::DbToGain(0), 1);
  EXPECT_NEAR(engine::DbToGain(-20), 0.1f, 1e-6f);
  // The floor is exact: the plain formula would give 10^(-80/20) = 0.0001 here, not 0.
  EXPECT_EQ(engine::DbToGain(-80), 0);
  EXPECT_EQ(engine::DbToGain(-120), 0);
}

TEST(soundSynth, MixerLevelsReachTheSynthAndPlaysStartOneShots) {
  testing_support::HeadlessGame h;
  engine::AudioMixer* mixer = nullptr;
  engine::AudioSource *loop = nullptr, *shot = nullptr;
  h.Load("sound", [&](engine::Scene& s) {
    auto& m = s.CreateObject("mixer").AddComponent<engine::AudioMixer>();
    m.Expose("Vol", -6).Expose("Vol_Net", -80).Expose("Pit_Net", 1.0f).Expose("Vol_AmPhu", 0);
    mixer = &m;
    loop = &s.CreateObject("net").AddComponent<engine::AudioSource>();
    loop->clip = "engine_rev:0";
    loop->loop = true;
    loop->playOnStart = true;
    loop->mixer = &m;
    loop->levelParam = "Vol_Net";
    loop->pitchParam = "Pit_Net";
    shot = &s.CreateObject("launch").AddComponent<engine::AudioSource>();
    shot->clip = "launch:0";
    shot->mixer = &m;
    shot->levelParam = "Vol_AmPhu";
    shot->length = 0.5f;
  });
  h.Ticks(2);
  sound::AudioBridge bridge;
  AudioBlock block;
  bridge.Collect(h.game, block);
  ASSERT_EQ(block.count, 2);
  EXPECT_EQ(block.voices[0].gain, 0) << "-80 dB on the loop is silence";
  EXPECT_FLOAT_EQ(block.voices[0].pitch, 2.0f) << "pitch in octaves: one up doubles the rate";
  EXPECT_EQ(block.voices[1].plays, 0u);

  sound::Synth synth(48000);
  synth.Apply(block);
  EXPECT_LT(Energy(synth, 4800), 1e-8) << "nothing audible yet";

  mixer->SetFloat("Vol_Net", -6);  // the rev loop comes up
  bridge.Collect(h.game, block);
  // No source names "Vol", yet it applies as the master: -6 and -6 make -12 dB, a gain of about
  // 0.25.
  EXPECT_NEAR(block.voices[0].gain, engine::DbToGain(-12), 1e-5f) << "master and level add";
  synth.Apply(block);
  EXPECT_GT(Energy(synth, 4800), 1e-4);

  mixer->SetFloat("Vol_Net", -80);
  shot->Play();
  bridge.Collect(h.game, block);
  synth.Apply(block);
  Energy(synth, 4800);  // the loop fades out over a few milliseconds
  EXPECT_GT(Energy(synth, 4800), 1e-5) << "the launch one-shot sounds";
  // The launch lasts 0.5 s and 0.2 s of it has been rendered; this further second takes it well
  // past its end.
  Energy(synth, 48000);
  EXPECT_LT(Energy(synth, 4800), 1e-8) << "and ends after its length";
}

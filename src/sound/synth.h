// Sound without sample files: the scene's audio sources are synthesised.
// The game thread copies what each source should sound like into a small
// block (sound::AudioBridge); the synthesiser only reads blocks, never the
// scene. Pure math: the window, the browser and `run --wav` share it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace sound {

enum class Clip : std::uint8_t {
  None,
  EngineIdle,
  EngineRev,
  EngineRun,
  BlipRelease,
  Launch,
  Finish,
  Click,
  MenuMusic,
  Other
};

// "engine_rev:2" -> EngineRev, timbre 2; unknown names give Other.
Clip ClipOf(std::string_view name, int& timbre, std::uint32_t& variant);

struct VoiceParams {
  std::uint64_t key = 0;     // which source (stable while it lives)
  Clip clip = Clip::None;
  std::uint8_t timbre = 0;   // bike class of an engine sound
  std::uint32_t variant = 0; // tone of a click
  bool loop = false;
  float gain = 0;            // linear
  float pitch = 1;
  float length = 1;          // seconds, one-shots
  std::uint32_t plays = 0;   // a rise starts a one-shot
};

constexpr int kMaxVoices = 48;

struct AudioBlock {
  std::array<VoiceParams, kMaxVoices> voices{};
  int count = 0;
};

// Linear gain of a level in decibels; -80 and below is silence.
float DbToGain(float db);

// Renders the voices of the latest block (the audio callback, or offline).
class Synth {
 public:
  explicit Synth(int sampleRate = 48000);
  void Apply(const AudioBlock& block);
  // Output gain (the sound setting); changes glide, so they do not click.
  void SetMasterGain(float g) { masterTarget_ = g < 0 ? 0 : g; }
  // Interleaved stereo floats.
  void Render(float* out, int frames);
  int activeVoices() const;

 private:
  struct Voice {
    VoiceParams p{};
    bool used = false;
    bool seen = false;
    bool sounding = false;   // a one-shot in progress, or a loop
    float gain = 0;          // smoothed
    float pitch = 1;
    double phase = 0, phase2 = 0;
    double t = 0;            // seconds into a one-shot
    float lp = 0;            // low-pass state
    std::uint32_t playsSeen = 0;
  };
  float Sample(Voice& v);
  float Noise();

  int rate_;
  std::array<Voice, 64> voices_{};
  std::uint32_t rng_ = 0x9E3779B9u;
  float master_ = 1, masterTarget_ = 1;
};

}  // namespace sound

// Sound without sample files: the scene's audio sources are synthesised.
// The game thread copies what each source should sound like into a small
// block (sound::AudioBridge); the synthesiser only reads blocks, never the
// scene. Pure math: the window, the browser and `run --wav` share it.
//
// Engine loops play at kEngineHz times their rate: the scene's sources and
// mixer pitches choose every pitch heard. Each bike class has its own voice
// (firing pulses, harmonics, exhaust and intake noise, body resonance), and
// fires unevenly from one cycle to the next as an engine does; the rev and
// running loops bark when they come on from silence. A gear change is heard
// in the block it arrives in (the note falls, the ignition cuts), an engine
// held at its limiter bounces off it. Spatial sources are panned by where
// they are in the camera's view; the output has no offset. Every level,
// pitch, pan and master change glides, so nothing clicks; a one-shot ends
// with a short release.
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
  BlipRelease,  // off-throttle crackle after a blip
  Launch,
  Finish,       // off-throttle wind-down and crackle over the line
  Beep,         // start tree: timbre 0 a lamp, 1 the go lamp
  Chirp,        // tyre at the launch
  Click,
  MenuMusic,
  Other
};

// "engine_rev:2" -> EngineRev, timbre 2; unknown names give Other.
Clip ClipOf(std::string_view name, int& timbre, std::uint32_t& variant);

// An engine loop's pitch at rate 1.
constexpr float kEngineHz = 100.0f;

struct VoiceParams {
  std::uint64_t key = 0;     // which source (stable while it lives)
  std::uint32_t seed = 0;    // its noise, the same in every run
  Clip clip = Clip::None;
  std::uint8_t timbre = 0;   // bike class of an engine sound
  std::uint32_t variant = 0; // tone of a click
  bool loop = false;
  float gain = 0;            // linear
  float pitch = 1;           // playback rate
  float length = 1;          // seconds, one-shots
  std::uint32_t plays = 0;   // a rise starts a one-shot
  bool paused = false;       // the game is paused: fade out and hold
  float pan = 0;             // -1 left .. 1 right
  bool limiter = false;      // an engine held at its rev limiter
  std::uint32_t shifts = 0;  // a rise: a gear change, heard at once
  float shiftPitch = 1;      // the rate the note falls to at that change
};

constexpr int kMaxVoices = 48;

struct AudioBlock {
  std::array<VoiceParams, kMaxVoices> voices{};
  int count = 0;
};

// Renders the voices of the latest block (the audio callback, or offline).
// Apply and Render allocate nothing and take no lock.
class Synth {
 public:
  explicit Synth(int sampleRate = 48000);
  void Apply(const AudioBlock& block);
  // Output gain (the sound setting); changes glide, so they do not click.
  void SetMasterGain(float g) { masterTarget_ = g < 0 ? 0 : g; }
  // Interleaved stereo floats, each within [-1, 1].
  void Render(float* out, int frames);
  int activeVoices() const;

  struct Voice {
    VoiceParams p{};
    bool used = false;
    bool seen = false;
    bool sounding = false;   // a one-shot in progress, or a loop
    bool releasing = false;  // a restarted one-shot's old sound, fading fast
    float gain = 0;          // smoothed
    float inc = 0;           // cycles per sample, smoothed
    float phase = 0, phase2 = 0;
    double t = 0;            // seconds into a one-shot
    float bark = 0;          // throttle-on bark, decays
    // Combustion: this cycle's length against the note, each firing's
    // strength from and to (changed where the firing is quiet) and where in
    // its own cycle it is, the noise burst of the last firing.
    float cycleLength = 1;
    float pulseFrom[3] = {1, 1, 1}, pulseTo[3] = {1, 1, 1}, pulseAt[3] = {};
    float exhaust = 0;
    float ix1 = 0, ix2 = 0, iy1 = 0, iy2 = 0;  // intake band-pass
    // Ignition, 0 while cut (a shift, the limiter); the shift's time, its
    // note and the mixer's pitch it holds against; the limiter's bounce.
    float fire = 1;
    float shiftT = -1, shiftRate = 1, shiftHeld = -1;
    std::uint32_t shiftsSeen = 0;
    float bouncePhase = 0, bounceInc = 0;
    float dcX = 0, dcY = 0;    // offset removal
    float panL = 1, panR = 1;  // channel gains, gliding
    bool panned = false;
    float lp = 0, breath = 0, pop = 0, popAmp = 0;
    float env = 0, env2 = 0, env3 = 0;  // a one-shot's envelopes
    int step = -1;                      // the jingle's note
    float bx1 = 0, bx2 = 0, by1 = 0, by2 = 0;  // body resonance
    float thumpC = 1, thumpS = 0;  // a low thump's phasor
    std::uint32_t rng = 1;
    std::uint32_t playsSeen = 0;
  };

 private:
  static constexpr int kChunk = 256;
  // False when the voice is silent and rendered nothing.
  bool RenderVoice(Voice& v, int n);
  // Adds a voice's chunk to both channels, without its offset, at its pan.
  void Place(Voice& v, int n);
  void Engine(Voice& v, float* mix, int n);
  void Crackle(Voice& v, float* mix, int n);
  void Tone(Voice& v, float* mix, int n);
  void Music(Voice& v, float* mix, int n);
  Voice* Slot(const VoiceParams& p);

  int rate_;
  float dt_;
  float kGain_, kGainFast_, kMaster_, kPan_, kDc_;
  std::array<Voice, 64> voices_{};
  std::array<float, kChunk> mixL_{}, mixR_{}, voice_{};
  float master_ = 1, masterTarget_ = 1;
  std::array<float, 2> outX_{}, outY_{};  // the output's offset removal
};

}  // namespace sound

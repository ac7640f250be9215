// Audio mixer with named exposed float parameters, and audio sources. The
// synthesiser (sound/) reads them; tests observe writes and plays.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

// Linear gain of a level in decibels; -80 and below is silence.
float DbToGain(float db);

class AudioMixer : public Component {
 public:
  AudioMixer& Expose(std::string_view name, float value = 0);
  // False when the mixer exposes no such parameter (nothing is written).
  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;
  // A parameter's place in params(), -1 when it is not exposed: look it up
  // once and write it by id in the frame step, skipping the search by name.
  int Id(std::string_view name) const;
  void SetFloat(int id, float value);

  struct Param {
    std::string name;
    float value = 0;
  };
  const std::vector<Param>& params() const { return params_; }

  // Observer of every successful write (tests, trace). Not copied with the mixer.
  std::function<void(const AudioMixer&, std::string_view, float)> onWrite;

  AudioMixer() = default;
  AudioMixer(const AudioMixer& o) : Component(o), params_(o.params_) {}

 private:
  std::vector<Param> params_;
};

class AudioSource : public Component {
 public:
  std::string clip;             // sound name the synthesiser knows
  bool loop = false;
  bool playOnStart = false;
  float volume = 1;             // linear gain
  float pitch = 1;              // playback rate, 1 = the sound's own pitch
  float length = 1;             // seconds, for one-shots
  AudioMixer* mixer = nullptr;  // routing: level and pitch parameters of this mixer
  std::string levelParam;       // decibels; empty: only the mixer's master "Vol"
  std::string pitchParam;       // octaves: the rate is `pitch` x 2^value
  std::string masterParam = "Vol";
  bool spatial = false;  // panned by where it stands in the camera's view
  bool limiter = false;  // an engine held at its rev limiter: heard bouncing off it

  // Linear gain and playback rate this source sounds at now, mixer included.
  void Resolve(float& gain, float& rate) const;
  // Names this source for the synthesiser while its scene lives.
  std::uint64_t voiceKey() const;
  // The same for the same source in the same place of any run (its noise).
  std::uint32_t voiceSeed() const;

  // Starts from the beginning, restarting when already playing. A disabled
  // source, or one on a hidden object, is counted but not heard.
  void Play();
  void Stop() { playing_ = false; }
  // A gear change, heard at once: the loop's note falls to `octaves` (the
  // pitch parameter's unit) now rather than at the mixer's next write, and
  // its level dips for the cut.
  void Shift(float octaves) {
    ++shifts_;
    shiftOctaves_ = octaves;
  }
  unsigned shiftCount() const { return shifts_; }
  float shiftOctaves() const { return shiftOctaves_; }
  bool isPlaying() const;
  unsigned playCount() const { return plays_; }
  double playStartedAt() const { return startedAt_; }  // unscaled seconds

  void Start() override {
    if (playOnStart) Play();
  }
  void RemapRefs(const CloneMap& map) override;

 private:
  unsigned plays_ = 0;
  unsigned shifts_ = 0;
  float shiftOctaves_ = 0;
  bool playing_ = false;
  double startedAt_ = 0;
};

// One-shot starts, kept by the game for the synthesiser: a sound whose source
// goes in the tick it starts (scene load, destroyed object) still plays to its
// end. A small ring: the oldest entry gives way.
struct PlayedSound {
  std::uint64_t key = 0;
  std::uint32_t seed = 0;
  std::array<char, 32> clip{};  // cut short if longer
  float gain = 0, rate = 1, length = 0;
  std::uint32_t plays = 0;
  double at = 0;  // unscaled seconds
};

class PlayedSounds {
 public:
  static constexpr int kCapacity = 32;
  void Add(const PlayedSound& p);
  int size() const { return count_; }
  const PlayedSound& operator[](int i) const {  // oldest first
    return ring_[static_cast<size_t>((head_ + kCapacity - count_ + i) % kCapacity)];
  }
  void Clear() { count_ = 0; }

 private:
  std::array<PlayedSound, kCapacity> ring_{};
  int head_ = 0, count_ = 0;
};

}  // namespace engine

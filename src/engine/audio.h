// Audio mixer with named exposed float parameters, and audio sources. The
// front end's synthesiser reads them; tests observe writes and plays.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace engine {

class AudioMixer : public Component {
 public:
  AudioMixer& Expose(std::string_view name, float value = 0);
  // False when the mixer exposes no such parameter (nothing is written).
  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;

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
  float pitch = 1;
  float length = 1;             // seconds, for one-shots
  AudioMixer* mixer = nullptr;  // routing: level and pitch parameters of this mixer
  std::string levelParam;       // decibels; empty: only the mixer's master "Vol"
  std::string pitchParam;
  std::string masterParam = "Vol";

  // Starts from the beginning, restarting when already playing.
  void Play();
  void Stop() { playing_ = false; }
  bool isPlaying() const;
  unsigned playCount() const { return plays_; }
  double playStartedAt() const { return startedAt_; }  // unscaled seconds

  void Start() override {
    if (playOnStart) Play();
  }
  void RemapRefs(const CloneMap& map) override;

 private:
  unsigned plays_ = 0;
  bool playing_ = false;
  double startedAt_ = 0;
};

}  // namespace engine

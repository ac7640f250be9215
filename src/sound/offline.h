// A game's sound rendered without a device, tick by tick, through the same
// bridge and synthesiser as the window: after each tick the scene's sources
// are read and the tick's share of samples is rendered (`run --wav`, tests).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "sound/bridge.h"
#include "sound/setting.h"
#include "sound/synth.h"

namespace engine {
class Game;
}

namespace sound {

class OfflineSound {
 public:
  static constexpr int kRate = 48000;

  explicit OfflineSound(int rate = kRate);
  // After every game.Tick(): renders up to the game's unscaled time. The
  // samples (interleaved stereo) stay in chunk() until the next call.
  int AfterTick(engine::Game& game);
  const float* chunk() const { return chunk_.data(); }
  long long framesRendered() const { return rendered_; }
  int rate() const { return rate_; }
  Synth& synth() { return synth_; }
  // Follows the scenes' sound controls, as the window does (on, full volume
  // to begin with).
  const SoundSetting& setting() const { return setting_; }

 private:
  int rate_;
  Synth synth_;
  AudioBridge bridge_;
  AudioBlock block_;
  SoundSetting setting_;
  std::vector<float> chunk_;
  long long rendered_ = 0;
};

// 32-bit float stereo WAV, written as it comes; the header's sizes are filled
// in by Close.
class WavWriter {
 public:
  ~WavWriter();
  bool Open(const std::string& path, int rate, std::string& error);
  void Write(const float* stereo, int frames);
  // False with a message when anything failed to reach the file.
  bool Close(std::string& error);

 private:
  std::FILE* f_ = nullptr;
  int rate_ = 0;
  long long frames_ = 0;
  bool failed_ = false;
};

// The longest WAV read: 46 minutes of what `run --wav` writes.
inline constexpr std::size_t kMaxWavBytes = std::size_t{1} << 30;

// Reads a WAV written by WavWriter (or any 16-bit PCM / 32-bit float one)
// into mono samples (the channels averaged). False with a message otherwise.
bool ReadWav(const std::string& path, std::vector<float>& mono, int& rate, std::string& error);
// The same, its first two channels apart (a mono file's one channel in both).
bool ReadWav(const std::string& path, std::vector<float>& left, std::vector<float>& right,
             int& rate, std::string& error);

}  // namespace sound

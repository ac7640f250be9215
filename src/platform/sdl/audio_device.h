// The sound device: the synthesiser runs in SDL's audio callback and takes
// parameter blocks from the game thread without a lock (three blocks, the
// newest handed over by an atomic exchange). The callback allocates nothing.
// In the browser (platform/web/web_audio.cpp) there is no audio thread: the
// game renders the samples itself after each frame and posts them to the
// page's AudioWorklet, a little ahead of what it plays.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>

#include "sound/handoff.h"
#include "sound/synth.h"

namespace sdlfront {

class AudioDevice {
 public:
  static constexpr int kRate = 48000;
  static constexpr int kBufferFrames = 256;  // 5.3 ms at 48 kHz

  ~AudioDevice();
  // Opens the default output and starts it; false with a message on failure.
  // Logs once when the device gives another rate or buffer size.
  bool Open(std::string& error);
  // Game thread: fill the block, then publish it.
  sound::AudioBlock& NextBlock() { return blocks_.WriteBlock(); }
  void Publish();
  // Linear output gain (the sound setting), 0 silences.
  void SetVolume(float v) { volume_.store(v, std::memory_order_relaxed); }

  int rate() const { return rate_; }
  int bufferFrames() const { return frames_; }

 private:
#ifdef __EMSCRIPTEN__
  bool Start();  // the page's sound is running: the synthesiser at its rate
  std::unique_ptr<float[]> out_;
#else
  static void Callback(void* self, Uint8* stream, int len);
  SDL_AudioDeviceID dev_ = 0;
#endif
  int rate_ = kRate, frames_ = kBufferFrames;
  std::unique_ptr<sound::Synth> synth_;
  sound::TripleBuffer<sound::AudioBlock> blocks_;
  std::atomic<float> volume_{1.0f};
};

}  // namespace sdlfront

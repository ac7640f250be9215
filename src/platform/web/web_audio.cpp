// The sound device in a browser: no audio thread. After each frame the game
// renders what the page's AudioWorklet will play until a little past the
// next frame and posts it there (the page script's sound object keeps the
// worklet, its clock and how far ahead to stay).
#include <emscripten.h>

#include <algorithm>

#include "platform/sdl/audio_device.h"

// The page's side: the running sound's rate (0 until a gesture started it),
// how many frames it wants now, and the posting of rendered frames.
EM_JS(int, PageSoundRate, (), { return Module.dragbikeSound ? Module.dragbikeSound.rate() : 0; });
EM_JS(int, PageSoundWanted, (), { return Module.dragbikeSound ? Module.dragbikeSound.wanted() : 0; });
EM_JS(void, PageSoundPost, (const float* samples, int frames), {
  Module.dragbikeSound.post(HEAPF32.slice(samples >> 2, (samples >> 2) + frames * 2), frames);
});

namespace sdlfront {
namespace {
constexpr int kMaxFrames = 16384;  // a third of a second at 48 kHz: the most one frame renders
constexpr int kStep = 128;         // the worklet's block; the synthesiser steps as the device's would
}  // namespace

AudioDevice::~AudioDevice() = default;

bool AudioDevice::Open(std::string&) {
  out_ = std::make_unique<float[]>(static_cast<std::size_t>(kMaxFrames) * 2);
  return true;
}

bool AudioDevice::Start() {
  if (synth_) return true;
  const int rate = PageSoundRate();
  if (rate <= 0) return false;
  rate_ = rate;
  frames_ = kStep;
  synth_ = std::make_unique<sound::Synth>(rate_);
  return true;
}

void AudioDevice::Publish() {
  blocks_.Publish();
  if (!Start()) return;
  if (blocks_.Acquire()) synth_->Apply(blocks_.ReadBlock());
  const int frames = std::min(PageSoundWanted(), kMaxFrames);
  if (frames <= 0) return;
  synth_->SetMasterGain(volume_.load(std::memory_order_relaxed));
  for (int at = 0; at < frames; at += kStep)
    synth_->Render(out_.get() + static_cast<std::ptrdiff_t>(at) * 2, std::min(kStep, frames - at));
  PageSoundPost(out_.get(), frames);
}

}  // namespace sdlfront

/*
 * Plays the synthesiser through SDL's audio callback. Open settles the rate and buffer size with
 * the device, builds the synthesiser at that rate and starts playback; from then on the callback
 * takes parameter blocks and the volume from the game thread and renders.
 */
#include "platform/sdl/audio_device.h"

#include <cstdio>

#ifndef __EMSCRIPTEN__  // the browser's is platform/web/web_audio.cpp
namespace sdlfront {

void AudioDevice::Publish() { blocks_.Publish(); }

AudioDevice::~AudioDevice() {
  // Closing stops the callback first; it uses the synthesiser and the blocks, which are destroyed
  // after this body.
  if (dev_) SDL_CloseAudioDevice(dev_);
}

bool AudioDevice::Open(std::string& error) {
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  // SDL converts format and channels; rate and buffer size may move. A
  // device that refuses small buffers outright gets one more try at 1024.
  const int changes = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE;
  dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
  if (!dev_) {
    want.samples = 1024;
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, changes);
  }
  if (!dev_) {
    error = SDL_GetError();
    return false;
  }
  rate_ = have.freq > 0 ? have.freq : kRate;
  frames_ = have.samples > 0 ? have.samples : kBufferFrames;
  if (rate_ != kRate || frames_ != kBufferFrames)
    std::fprintf(stderr,
                 "dragbike: sound device gave %d Hz with %d-sample buffers (%.1f ms), asked %d Hz "
                 "with %d\n",
                 rate_, frames_, 1000.0 * frames_ / rate_, kRate, kBufferFrames);
  // The device opens paused, so the synthesiser exists before the first callback can run.
  synth_ = std::make_unique<sound::Synth>(rate_);
  SDL_PauseAudioDevice(dev_, 0);
  return true;
}

void AudioDevice::Callback(void* self, Uint8* stream, int len) {
  auto* d = static_cast<AudioDevice*>(self);
  if (d->blocks_.Acquire()) d->synth_->Apply(d->blocks_.ReadBlock());
  // `len` is in bytes: 2048 bytes are 256 stereo frames of two floats.
  const int frames = len / static_cast<int>(2 * sizeof(float));
  d->synth_->SetMasterGain(d->volume_.load(std::memory_order_relaxed));
  d->synth_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace sdlfront
#endif

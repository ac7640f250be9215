#include "platform/sdl/frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "platform/sdl/audio_synth.h"
#include "platform/sdl/input_mapper.h"
#include "platform/sdl/prefs.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/text.h"
#include "platform/sdl/tick_clock.h"
#include "scenes/scenes.h"

namespace sdlfront {
namespace {

constexpr int kMaxTicksPerFrame = 8;  // a longer stall slows the game instead of racing it

class Audio {
 public:
  ~Audio() {
    if (dev_) SDL_CloseAudioDevice(dev_);
  }
  bool Open(std::string& error) {
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Audio::Callback;
    want.userdata = this;
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!dev_) {
      error = SDL_GetError();
      return false;
    }
    synth_ = std::make_unique<Synth>(have.freq);
    SDL_PauseAudioDevice(dev_, 0);
    return true;
  }
  // Main thread, once a frame: the block is copied under the device lock.
  void Publish(const AudioBlock& block) {
    if (!dev_) return;
    SDL_LockAudioDevice(dev_);
    pending_ = block;
    fresh_ = true;
    SDL_UnlockAudioDevice(dev_);
  }

 private:
  static void Callback(void* self, Uint8* stream, int len) {
    auto* a = static_cast<Audio*>(self);
    if (a->fresh_) {
      a->synth_->Apply(a->pending_);
      a->fresh_ = false;
    }
    a->synth_->Render(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
  }
  SDL_AudioDeviceID dev_ = 0;
  std::unique_ptr<Synth> synth_;
  AudioBlock pending_;
  bool fresh_ = false;
};

class Session {
 public:
  Session(const PlayOptions& o) : options_(o) {}
  int Run();

 private:
  void HandleEvent(const SDL_Event& e);
  void UpdateScreen() {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &pw, &ph);
    input_->SetScreen(pw, ph, static_cast<float>(pw) / static_cast<float>(std::max(1, ww)),
                      static_cast<float>(ph) / static_cast<float>(std::max(1, wh)));
  }

  PlayOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  InputMapper* input_ = nullptr;
  std::vector<SDL_GameController*> pads_;
  bool overlay_ = false;
  bool running_ = true;
};

void Session::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_IsGameController(e.cdevice.which))
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < pads_.size(); ++i)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
          SDL_GameControllerClose(pads_[i]);
          pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      return;
    default:
      break;
  }
  InputMapper::Requests req;
  input_->Handle(e, req);
  if (req.quit) running_ = false;
  if (req.toggleOverlay) overlay_ = !overlay_;
  if (req.toggleFullscreen) {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

int Session::Run() {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "dragbike: cannot start SDL video: %s\n", SDL_GetError());
    return 1;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "dragbike: no gamepad support: %s\n", SDL_GetError());
  struct Quit {
    ~Quit() { SDL_Quit(); }
  } quit;

  engine::StderrLog log;
  std::string storePath = options_.storePath;
  if (storePath.empty()) {
    if (char* pref = SDL_GetPrefPath("dragbike", "dragbike")) {
      storePath = std::string(pref) + "settings.db";
      SDL_free(pref);
    } else {
      std::fprintf(stderr, "dragbike: no per-user folder (%s); settings live in memory only\n",
                   SDL_GetError());
    }
  }
  std::unique_ptr<engine::SettingsStore> store =
      storePath.empty() ? std::unique_ptr<engine::SettingsStore>(new engine::MemorySettingsStore())
                        : engine::OpenSqliteSettingsStore(storePath, log);
  // The front end's own settings live beside the store, not in it.
  std::string prefsPath;
  if (!storePath.empty()) {
    std::filesystem::path p(storePath);
    prefsPath = (p.parent_path() / "frontend.cfg").string();
  }
  Prefs prefs(prefsPath, &log);

  TextCache text;
  std::string err;
  if (!text.Open(err)) {
    std::fprintf(stderr, "dragbike: %s\n", err.c_str());
    return 1;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Drag Bike", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width, options_.height, flags);
  if (!window_) {
    std::fprintf(stderr, "dragbike: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl_) {
    std::fprintf(stderr, "dragbike: cannot draw in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(window_);
    return 1;
  }

  std::unique_ptr<Audio> audio;
  if (!options_.mute) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      audio = std::make_unique<Audio>();
      if (!audio->Open(err)) {
        std::fprintf(stderr, "dragbike: no sound: %s\n", err.c_str());
        audio.reset();
      }
    } else {
      std::fprintf(stderr, "dragbike: no sound: %s\n", SDL_GetError());
    }
  }

  std::uint64_t seed = options_.seedGiven ? options_.seed : SDL_GetPerformanceCounter();
  engine::LocalAdverts adverts;
  {
    engine::Game game(*store, log, adverts, seed);
    InputMapper input(game);
    input_ = &input;
    RegisterGameScenes(game);
    game.LoadScene(kStartupScene);
    Renderer renderer(sdl_, text);
    AudioBridge bridge;
    AudioBlock block;
    overlay_ = options_.overlay;

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    TickClock clock(game.time().tick(), kMaxTicksPerFrame);
    double frameTime = 1.0 / 60;
    long long frames = 0;
    while (running_) {
      SDL_Event e;
      UpdateScreen();
      while (SDL_PollEvent(&e)) HandleEvent(e);
      input.AfterEvents();

      Uint64 now = SDL_GetPerformanceCounter();
      double real = static_cast<double>(now - last) / freq;
      last = now;
      frameTime += (real - frameTime) * 0.1;
      game.time().setRealFrameTime(real);
      clock.SetTick(game.time().tick());
      for (int n = clock.Advance(real); n > 0; --n) game.Tick();
      if (!game.scene()) break;

      renderer.StepEffects(game);
      if (audio) {
        bridge.Collect(game, block);
        audio->Publish(block);
      }
      FrameOptions fo;
      fo.overlay = overlay_;
      fo.realFrameSeconds = frameTime;
      renderer.Draw(game, fo);
      SDL_RenderPresent(sdl_);
      if (prefs.dirty()) prefs.Save();
      if (options_.frames >= 0 && ++frames >= options_.frames) running_ = false;
    }
    audio.reset();
    game.Shutdown();
    prefs.Save();
    input_ = nullptr;
  }
  for (auto* p : pads_) SDL_GameControllerClose(p);
  text.SetRenderer(nullptr);
  SDL_DestroyRenderer(sdl_);
  SDL_DestroyWindow(window_);
  return 0;
}

}  // namespace

int RunWindowed(const PlayOptions& options) {
  Session s(options);
  return s.Run();
}

}  // namespace sdlfront

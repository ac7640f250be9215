#include "platform/sdl/frontend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "platform/sdl/audio_synth.h"
#include "platform/sdl/pointer_router.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/text.h"
#include "platform/sdl/tick_clock.h"
#include "scenes/scenes.h"

namespace sdlfront {
namespace {

constexpr int kMaxTicksPerFrame = 8;  // a longer stall slows the game instead of racing it

// A key or pad button held on a named control. A binding pressed while its
// control is hidden presses it as soon as it shows (throttle held before the
// clutch).
struct Binding {
  const char* control;
  long long id;
  int held = 0;
  bool delivered = false;
};

enum BindingIndex { kClutch, kThrottle, kShift, kBindingCount };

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

bool NameHas(const std::string& name, const char* part) {
  std::string low = name;
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return low.find(part) != std::string::npos;
}

// Esc / the pad's B: pause or resume in a race, otherwise the screen's back control.
engine::GameObject* BackLike(engine::Scene& scene) {
  if (auto* p = FindShownControl(scene, "pause")) return p;
  if (auto* r = FindShownControl(scene, "resume")) return r;
  engine::GameObject* found = nullptr;
  for (const auto& o : scene.objects()) {
    if (!o->alive() || !NameHas(o->name, "back")) continue;
    if (FindShownControl(scene, o->name) == o.get()) found = o.get();
  }
  return found;
}

class Session {
 public:
  Session(const PlayOptions& o) : options_(o) {}
  int Run();

 private:
  void HandleEvent(const SDL_Event& e);
  void BindingDown(Binding& b);
  void BindingUp(Binding& b);
  void RetryBindings();
  void TapBackLike();
  void PauseForFocus();
  void PointerDown(long long id, float x, float y);
  void PointerUp(long long id);
  void OpenPad(int index);
  void OutputSize(int& w, int& h) const { SDL_GetRendererOutputSize(sdl_, &w, &h); }
  void WindowToPixels(float& x, float& y) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    OutputSize(pw, ph);
    x *= static_cast<float>(pw) / static_cast<float>(std::max(1, ww));
    y *= static_cast<float>(ph) / static_cast<float>(std::max(1, wh));
  }

  PlayOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  engine::Game* game_ = nullptr;
  engine::SettingsStore* store_ = nullptr;
  engine::LocalAdverts* adverts_ = nullptr;
  PointerRouter router_;
  std::array<Binding, kBindingCount> bindings_{{{"clutch", -100}, {"throttle", -101}, {"shift", -102}}};
  std::vector<SDL_GameController*> pads_;
  bool triggerDown_ = false;
  bool overlay_ = false;
  bool running_ = true;
};

void Session::BindingDown(Binding& b) {
  if (++b.held != 1) return;
  if (!game_->scene()) return;
  if (auto* c = FindShownControl(*game_->scene(), b.control))
    b.delivered = router_.DownOn(*game_, b.id, *c);
}

void Session::BindingUp(Binding& b) {
  if (b.held == 0) return;
  if (--b.held != 0) return;
  if (b.delivered && router_.Holding(b.id)) router_.Up(*game_, b.id);
  b.delivered = false;
}

void Session::RetryBindings() {
  router_.Sync(*game_);
  for (Binding& b : bindings_) {
    if (b.delivered && !router_.Holding(b.id)) b.delivered = false;  // scene changed
    if (b.held > 0 && !b.delivered && game_->scene())
      if (auto* c = FindShownControl(*game_->scene(), b.control))
        b.delivered = router_.DownOn(*game_, b.id, *c);
  }
}

void Session::TapBackLike() {
  if (adverts_->Showing()) {
    adverts_->CloseShown();
    return;
  }
  if (!game_->scene()) return;
  if (auto* c = BackLike(*game_->scene())) PointerRouter::Tap(*game_, *c);
}

void Session::PauseForFocus() {
  store_->Flush();
  if (!game_->scene()) return;
  if (auto* p = FindShownControl(*game_->scene(), "pause")) PointerRouter::Tap(*game_, *p);
}

void Session::PointerDown(long long id, float x, float y) {
  int w = 0, h = 0;
  OutputSize(w, h);
  if (adverts_->Showing()) {
    // The advert takes every touch; only its close control does anything.
    if (Renderer::AdvertCloseRect(w, h).Contains(x, y)) adverts_->CloseShown();
    return;
  }
  router_.Down(*game_, id, x, y, static_cast<float>(w), static_cast<float>(h));
}

void Session::PointerUp(long long id) { router_.Up(*game_, id); }

void Session::OpenPad(int index) {
  if (!SDL_IsGameController(index)) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(index)) pads_.push_back(pad);
}

void Session::HandleEvent(const SDL_Event& e) {
  int w = 0, h = 0;
  switch (e.type) {
    case SDL_QUIT: running_ = false; break;
    case SDL_APP_WILLENTERBACKGROUND: PauseForFocus(); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) PauseForFocus();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.repeat) break;
      SDL_Scancode sc = e.key.keysym.scancode;
      Binding* b = nullptr;
      if (sc == SDL_SCANCODE_C || sc == SDL_SCANCODE_LSHIFT) b = &bindings_[kClutch];
      if (sc == SDL_SCANCODE_SPACE) {
        b = &bindings_[kThrottle];
        game_->input().SetKey(engine::Key::Space, down);
      }
      if (sc == SDL_SCANCODE_UP || sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER ||
          sc == SDL_SCANCODE_S)
        b = &bindings_[kShift];
      if (b) {
        if (adverts_->Showing()) break;
        down ? BindingDown(*b) : BindingUp(*b);
        break;
      }
      if (!down) break;
      if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK) TapBackLike();
      if (sc == SDL_SCANCODE_F1) overlay_ = !overlay_;
      if (sc == SDL_SCANCODE_F11) {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      {
        float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
        WindowToPixels(x, y);
        PointerDown(PointerRouter::kMouse, x, y);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      PointerUp(PointerRouter::kMouse);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
      {
        float x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
        WindowToPixels(x, y);
        OutputSize(w, h);
        router_.Move(*game_, PointerRouter::kMouse, x, y, static_cast<float>(w), static_cast<float>(h));
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      OutputSize(w, h);
      float x = e.tfinger.x * static_cast<float>(w), y = e.tfinger.y * static_cast<float>(h);
      long long id = static_cast<long long>(e.tfinger.fingerId & 0x7FFFFFFFFFFFLL);
      if (e.type == SDL_FINGERDOWN) PointerDown(id, x, y);
      else if (e.type == SDL_FINGERUP) PointerUp(id);
      else router_.Move(*game_, id, x, y, static_cast<float>(w), static_cast<float>(h));
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < pads_.size(); ++i)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads_[i])) == e.cdevice.which) {
          SDL_GameControllerClose(pads_[i]);
          pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      Binding* b = nullptr;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: b = &bindings_[kClutch]; break;
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        case SDL_CONTROLLER_BUTTON_DPAD_UP: b = &bindings_[kShift]; break;
        case SDL_CONTROLLER_BUTTON_START:
        case SDL_CONTROLLER_BUTTON_B:
          if (down) TapBackLike();
          break;
        default: break;
      }
      if (b && !adverts_->Showing()) down ? BindingDown(*b) : BindingUp(*b);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // Hysteresis so a trigger resting near the threshold does not chatter.
        bool down = triggerDown_ ? e.caxis.value > 8000 : e.caxis.value > 16000;
        if (down != triggerDown_) {
          triggerDown_ = down;
          game_->input().SetKey(engine::Key::Space, down);
          down ? BindingDown(bindings_[kThrottle]) : BindingUp(bindings_[kThrottle]);
        }
      }
      break;
    default: break;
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
  store_ = store.get();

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
  adverts_ = &adverts;
  {
    engine::Game game(*store, log, adverts, seed);
    game_ = &game;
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
      while (SDL_PollEvent(&e)) HandleEvent(e);
      RetryBindings();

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
      if (options_.frames >= 0 && ++frames >= options_.frames) running_ = false;
    }
    audio.reset();
    game.Shutdown();
    game_ = nullptr;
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

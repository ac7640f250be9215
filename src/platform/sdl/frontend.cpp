/*
 * Runs the game in an SDL window. Window::Start builds everything in order of dependence: SDL, the
 * settings store, the player session, text, window, renderer, sound, then the game with its
 * stepper and input. Frame does one round: screen size, events, game ticks, sound, drawing,
 * saving. Stop takes it all down again and also serves a Start that failed halfway. All of it
 * shares one State, whose pointers stay null until their part has been built.
 */
#include "platform/sdl/frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Pelnox.h"
#include "engine/game.h"
#include "engine/local_adverts.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "platform/sdl/audio_device.h"
#include "platform/sdl/canvas_size.h"
#include "platform/sdl/input_mapper.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/text.h"
#include "scenes/scenes.h"
#include "session/player_session.h"
#include "session/save_notice.h"
#include "session/session.h"
#include "session/store_paths.h"
#include "sound/bridge.h"

namespace sdlfront {
namespace {

// Pixels per CSS px: in a page the canvas's backing pixels per CSS px (the
// window is CSS px there); on a desktop the drawable's pixels per window unit
// times the display's DPI over 96, when the display tells it.
float ScreenDensity(SDL_Window* window, int pixelW, int windowW) {
  // On a desktop, 1920 pixels across 1920 window units on a 144 DPI display give 1 * 1.5 = 1.5.
  // The DPI factor is held within 0.5 to 4, and is left out when the display reports none.
  float density = static_cast<float>(pixelW) / static_cast<float>(std::max(1, windowW));
#ifndef __EMSCRIPTEN__
  float dpi = 0;
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) == 0 && dpi > 0 &&
      std::isfinite(dpi))
    density *= std::clamp(dpi / 96.0f, 0.5f, 4.0f);
#else
  (void)window;
#endif
  return density;
}

}  // namespace

struct Window::State {
  explicit State(PlayOptions o) : options(std::move(o)) {}

  void HandleEvent(const SDL_Event& e);
  // Needs the game and the input mapper, so it runs only once Start has succeeded. The canvas is
  // sized first, because the window and output sizes read after it depend on it.
  void UpdateScreen() {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    // The browser's canvas, at the player's quality; nothing on the desktop.
    CanvasSize::Page().SetQuality(game->playerOptions().quality);
    CanvasSize::Page().Follow(window, sdl, lastReal);
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(sdl, &pw, &ph);
    // The two ratios are output pixels per window unit, across and down; on a high-DPI desktop
    // they are above 1.
    input->SetScreen(pw, ph, static_cast<float>(pw) / static_cast<float>(std::max(1, ww)),
                     static_cast<float>(ph) / static_cast<float>(std::max(1, wh)));
    game->SetScreenDensity(ScreenDensity(window, pw, ww));
  }
  void WriteBack() {
    if (player) player->WriteBack();
  }

  PlayOptions options;
  bool sdlUp = false;  // SDL_Init succeeded: Stop owes an SDL_Quit
  engine::StderrLog log;
  std::unique_ptr<engine::SettingsStore> store;
  std::unique_ptr<session::PlayerSession> player;  // outlives the game
  std::unique_ptr<session::SaveNotice> saveNotice;  // "progress won't be saved", on screen
  std::unique_ptr<TextCache> text;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<AudioDevice> audio;
  engine::LocalAdverts adverts;
  std::unique_ptr<engine::Game> game;
  std::unique_ptr<session::Session> steps;
  // Each tick's places, for frames drawn between the last two ticks.
  session::ObserverFunction noteTick{[this](engine::Game& g) {
    if (renderer) renderer->renderer().NoteTick(g);
  }};
  std::unique_ptr<InputMapper> input;
  std::unique_ptr<SdlRenderer> renderer;
  sound::AudioBridge bridge;
  // Each open pad is owned here: closed when it is unplugged, or by Stop.
  std::vector<SDL_GameController*> pads;
  engine::Controls looseControls = engine::Controls::Keys;  // without a pad
  double freq = 1;
  Uint64 last = 0;
  // Smoothed frame length for the overlay; lastReal is the raw one, which the canvas scaler needs.
  double frameTime = 1.0 / 60;
  double lastReal = 0;  // the last frame's length, real seconds
  double realTime = 0;
  long long frames = 0;
  bool overlay = false;
  bool running = true;
};

void Window::State::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_IsGameController(e.cdevice.which))
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads.push_back(pad);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A removal event carries the joystick's instance id, not the device index that an added
      // event carries, so the open pads are searched for it.
      for (size_t i = 0; i < pads.size(); ++i)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads[i])) == e.cdevice.which) {
          SDL_GameControllerClose(pads[i]);
          pads.erase(pads.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      return;
    default:
      break;
  }
  // The controls the screens name: a pad while one is connected, else what
  // was touched or pressed last.
  if (e.type == SDL_FINGERDOWN) looseControls = engine::Controls::Touch;
  if (e.type == SDL_KEYDOWN || (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID))
    looseControls = engine::Controls::Keys;  // a touch's own mouse event is a touch
  // Set before the event is handled, so the input mapper already sees the controls this event
  // belongs to.
  game->input().SetControls(pads.empty() ? looseControls : engine::Controls::Pad);
  InputMapper::Requests req;
  input->Handle(e, req);
  if (req.quit) running = false;
  // What the player keeps is written as soon as the focus goes, without waiting for SaveIfDue or
  // Stop.
  if (req.focusLost) WriteBack();
  if (req.toggleOverlay) overlay = !overlay;
  if (req.toggleFullscreen) {
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

Window::Window(PlayOptions options) : s_(std::make_unique<State>(std::move(options))) {}

Window::~Window() { Stop(); }

int Window::Start() {
  State& s = *s_;
  // Keeps SDL from making touch events out of mouse clicks; a click would otherwise arrive as a
  // finger and switch the named controls to Touch.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "dragbike: cannot start SDL video: %s\n", SDL_GetError());
    return 1;
  }
  s.sdlUp = true;
  // A missing gamepad subsystem is only reported, as keys and touch still work.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "dragbike: no gamepad support: %s\n", SDL_GetError());

  std::string storePath = s.options.storePath;
  if (storePath.empty()) {
    // SDL's path ends in a separator, so the file name is appended directly. The string is SDL's
    // and must go back through SDL_free.
    if (char* pref = SDL_GetPrefPath(session::kPrefOrg, session::kPrefApp)) {
      storePath = std::string(pref) + session::kStoreFileName;
      SDL_free(pref);
    } else {
      std::fprintf(stderr, "dragbike: no per-user folder (%s); settings live in memory only\n",
                   SDL_GetError());
    }
  }
  engine::SqliteStoreOptions storeOptions;
  if (s.options.journalInMemory) storeOptions.journalMode = "MEMORY";
  storeOptions.afterWrite = s.options.onFolderWritten;
  // An empty path means no folder was given or found, and the settings then last only as long as
  // the window.
  s.store = storePath.empty()
                ? std::unique_ptr<engine::SettingsStore>(new engine::MemorySettingsStore())
                : engine::OpenSqliteSettingsStore(storePath, s.log, storeOptions);
  // What the player keeps outside the store lives beside it, not in it.
  Pelnox::StartNewPlayer(*s.store);  // a first start rides a bike the garage allows
  s.player = std::make_unique<session::PlayerSession>(storePath, s.log, s.options.onFolderWritten,
                                                      s.options.transport);
  s.saveNotice = std::make_unique<session::SaveNotice>(*s.store);

  s.text = std::make_unique<TextCache>();
  std::string err;
  if (!s.text->Open(err)) {
    std::fprintf(stderr, "dragbike: %s\n", err.c_str());
    // Stop copes with whatever has been built so far, so each later failure in Start can call it
    // and return.
    Stop();
    return 1;
  }
#ifdef __EMSCRIPTEN__
  Uint32 flags = SDL_WINDOW_RESIZABLE;  // CanvasSize chooses the canvas's pixels
#else
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (s.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s.window = SDL_CreateWindow("Drag Bike", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              s.options.width, s.options.height, flags);
  if (!s.window) {
    std::fprintf(stderr, "dragbike: cannot open a window: %s\n", SDL_GetError());
    Stop();
    return 1;
  }
  s.sdl = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // The software renderer is the second choice; only when both fail does the start fail.
  if (!s.sdl) s.sdl = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.sdl) {
    std::fprintf(stderr, "dragbike: cannot draw in the window: %s\n", SDL_GetError());
    Stop();
    return 1;
  }

  if (!s.options.mute) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      s.audio = std::make_unique<AudioDevice>();
      if (!s.audio->Open(err)) {
        std::fprintf(stderr, "dragbike: no sound: %s\n", err.c_str());
        // A null `audio` is how Frame knows to skip the sound; the game goes on without it.
        s.audio.reset();
      }
    } else {
      std::fprintf(stderr, "dragbike: no sound: %s\n", SDL_GetError());
    }
  }

  // A given seed makes the game's random sequence repeatable; otherwise the clock's counter serves
  // as one that differs between starts.
  std::uint64_t seed = s.options.seedGiven ? s.options.seed : SDL_GetPerformanceCounter();
  s.game = std::make_unique<engine::Game>(*s.store, s.log, s.adverts, seed);
#ifndef __EMSCRIPTEN__
  s.game->SetCanQuit(true);  // a page cannot close itself; a window can
#else
  s.game->SetQualityChoice(true);  // the page's canvas holds the pixels it is given
#endif
  s.steps = std::make_unique<session::Session>(*s.game);
  s.player->Attach(*s.game, *s.steps);
  // The observer is added before the renderer exists and stays until after it has gone, so
  // noteTick checks the pointer on each call.
  s.steps->AddObserver(s.noteTick);
  s.input = std::make_unique<InputMapper>(*s.game);
  // A touch screen (a phone's browser) is played by touch until a key says otherwise.
  if (s.options.touchScreen || SDL_GetNumTouchDevices() > 0)
    s.looseControls = engine::Controls::Touch;
  s.game->input().SetControls(s.looseControls);
  RegisterGameScenes(*s.game);
  s.game->LoadScene(kStartupScene);
  s.renderer = std::make_unique<SdlRenderer>(s.sdl, *s.text);
  s.overlay = s.options.overlay;

  s.freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // Taken last, so the time spent loading does not count as part of the first frame.
  s.last = SDL_GetPerformanceCounter();
  return 0;
}

bool Window::Frame() {
  State& s = *s_;
  if (!s.game || !s.running) return false;
  engine::Game& game = *s.game;
  SDL_Event e;
  // Sized before the events are read, so pointer positions are mapped with this frame's screen.
  // The frame length it passes on is the previous frame's.
  s.UpdateScreen();
  while (SDL_PollEvent(&e)) s.HandleEvent(e);
  s.input->AfterEvents();

  Uint64 now = SDL_GetPerformanceCounter();
  double real = static_cast<double>(now - s.last) / s.freq;
  s.last = now;
  s.lastReal = real;
  // Each frame moves the average a tenth of the way: from 16 ms, one frame of 36 ms gives 18 ms.
  s.frameTime += (real - s.frameTime) * 0.1;
  game.time().setRealFrameTime(real);
  // Turns real time into game ticks; what is left over shows up as alpha(), the fraction used for
  // drawing below.
  s.steps->Advance(real);
  // The ticks may have ended the game or left it without a scene, so this is checked before
  // anything below reads the game. `running` is cleared too, and later calls return false at once.
  if (!game.scene() || game.quitRequested()) return s.running = false;
  s.player->Frame(game, real);
  s.realTime += real;

  s.renderer->renderer().StepEffects(game);
  if (s.audio) {
    // The block is filled completely before Publish hands it to the audio callback; NextBlock must
    // not be written to after that.
    s.audio->SetVolume(s.player->sound().gain());
    s.bridge.Collect(game, s.audio->NextBlock());
    s.audio->Publish();
  }
  render::FrameOptions fo;
  fo.overlay = s.overlay;
  fo.realFrameSeconds = s.frameTime;
  // Drawn between the last two ticks, so motion is even at any refresh rate.
  fo.tickFraction = s.steps->alpha();
  fo.notice = s.saveNotice->Frame(s.realTime);
  s.renderer->Draw(game, fo);
  SDL_RenderPresent(s.sdl);
  s.player->SaveIfDue();
  // A negative limit means no limit, and the counter then stays still. With a limit of 3, the
  // third frame is still drawn and then returns false.
  if (s.options.frames >= 0 && ++s.frames >= s.options.frames) s.running = false;
  return s.running;
}

void Window::FocusLost() {
  // For a caller that learns of the lost focus outside the event queue; it may come before Start
  // has built the input or the player session.
  if (s_->input) s_->input->FocusLost();
  s_->WriteBack();
}

engine::Game* Window::game() { return s_->game.get(); }

// Without a stepper, before Start or after Stop, there is no fraction to give and the answer is 0.
double Window::alpha() const { return s_->steps ? s_->steps->alpha() : 0; }

void Window::OnlineAgain() {
  if (s_->player) s_->player->BackOnline();
}

// May run more than once: RunWindowed calls it and the destructor calls it again. Each step is
// therefore guarded by a pointer or flag that is cleared here.
int Window::Stop() {
  State& s = *s_;
  s.running = false;
  // Closing the device ends the audio callback before anything else is taken apart.
  s.audio.reset();
  if (s.game) s.game->Shutdown();
  // Comes after Shutdown, so that whatever the game changes while closing is written too, and
  // before the session and store are released.
  if (s.player && s.game) s.player->WriteBack();
  // The renderer, input mapper and stepper were all built on the game or the SDL renderer, so they
  // go before either.
  s.renderer.reset();
  s.input.reset();
  s.steps.reset();
  s.game.reset();
  for (auto* p : s.pads) SDL_GameControllerClose(p);
  s.pads.clear();
  // The text cache lets go of the SDL renderer before that is destroyed; the cache itself is
  // released further down.
  if (s.text) s.text->SetRenderer(nullptr);
  if (s.sdl) SDL_DestroyRenderer(s.sdl);
  if (s.window) SDL_DestroyWindow(s.window);
  s.sdl = nullptr;
  s.window = nullptr;
  s.text.reset();
  s.player.reset();
  s.store.reset();
  // Only after every window, renderer and pad has been closed, and only if SDL_Init succeeded.
  if (s.sdlUp) SDL_Quit();
  s.sdlUp = false;
  return 0;
}

int RunWindowed(const PlayOptions& options) {
  Window w(options);
  // A failed Start has already reported its reason on stderr; its non-zero status becomes the
  // result.
  if (int status = w.Start()) return status;
  while (w.Frame()) {
  }
  return w.Stop();
}
}  // namespace sdlfront

#include "platform/sdl/frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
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
#include "session/bests.h"
#include "session/first_start.h"
#include "session/online.h"
#include "platform/sdl/input_mapper.h"
#include "session/player_prefs.h"
#include "session/prefs.h"
#include "session/race_bests.h"
#include "platform/sdl/sdl_renderer.h"
#include "session/replay_keeper.h"
#include "session/save_backup_action.h"
#include "session/save_notice.h"
#include "platform/sdl/text.h"
#include "session/tick_clock.h"
#include "scenes/scenes.h"
#include "session/store_paths.h"
#include "sound/bridge.h"
#include "sound/setting.h"

namespace sdlfront {
namespace {

constexpr int kMaxTicksPerFrame = 8;  // a longer stall slows the game instead of racing it
// The sound setting in the front end's preferences.
constexpr const char* kPrefSound = "sound";  // 1 on, 0 off
constexpr const char* kPrefVolume = "volume";  // 0..1

// Pixels per CSS px: in a page the canvas's backing pixels per CSS px (the
// window is CSS px there); on a desktop the drawable's pixels per window unit
// times the display's DPI over 96, when the display tells it.
float ScreenDensity(SDL_Window* window, int pixelW, int windowW) {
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

struct Session::State {
  explicit State(PlayOptions o) : options(std::move(o)) {}

  void HandleEvent(const SDL_Event& e);
  void KeepSound() {
    prefs->SetInt(kPrefSound, sound.on() ? 1 : 0);
    prefs->SetFloat(kPrefVolume, sound.volume());
    soundChangedAt = -1;
  }
  // The settings screen changed the player's choices: into the preferences
  // (written at the end of the frame, like a sound switch).
  void KeepOptions() {
    if (!prefs || !game || game->playerOptions() == keptOptions) return;
    keptOptions = game->playerOptions();
    session::WritePlayerOptions(*prefs, keptOptions);
    if (online) online->SetEnabled(keptOptions.online, realTime);
  }
  // No frame may follow (a hidden tab, a page going away): a sound change
  // still settling and the preferences go to their file now.
  void WriteBack() {
    if (!prefs) return;
    if (soundChangedAt >= 0) KeepSound();
    KeepOptions();
    prefs->Save();
  }
  void UpdateScreen() {
    CanvasSize::Page().Follow(window, sdl, lastReal);  // the browser's canvas; nothing on the desktop
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(sdl, &pw, &ph);
    input->SetScreen(pw, ph, static_cast<float>(pw) / static_cast<float>(std::max(1, ww)),
                     static_cast<float>(ph) / static_cast<float>(std::max(1, wh)));
    game->SetScreenDensity(ScreenDensity(window, pw, ww));
  }

  PlayOptions options;
  bool sdlUp = false;  // SDL_Init succeeded: Stop owes an SDL_Quit
  engine::StderrLog log;
  std::unique_ptr<engine::SettingsStore> store;
  std::unique_ptr<session::Prefs> prefs;
  std::unique_ptr<session::SaveNotice> saveNotice;  // "progress won't be saved", on screen
  std::unique_ptr<session::FirstStartGuide> guide;
  std::unique_ptr<TextCache> text;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<AudioDevice> audio;
  engine::LocalAdverts adverts;
  std::unique_ptr<session::ReplayKeeper> replays;  // records every race; outlives the game
  std::unique_ptr<session::Bests> bests;            // personal bests and their ghosts; outlive the game
  std::unique_ptr<session::RaceBests> raceBests;
  std::unique_ptr<session::Online> online;  // the boards; sends only with ONLINE on
  int seenLoads = -1;  // a scene change sends what waits (after each race)
  std::unique_ptr<engine::Game> game;
  std::unique_ptr<InputMapper> input;
  std::unique_ptr<SdlRenderer> renderer;
  double lastReal = 0;  // the last frame's length, real seconds
  sound::AudioBridge bridge;
  sound::SoundSetting sound;
  engine::PlayerOptions keptOptions;  // as the preferences have them
  double soundChangedAt = -1;  // real seconds; the preferences get it once it settles
  double realTime = 0;
  std::vector<SDL_GameController*> pads;
  engine::Controls looseControls = engine::Controls::Keys;  // without a pad
  std::unique_ptr<session::TickClock> clock;
  double freq = 1;
  Uint64 last = 0;
  double frameTime = 1.0 / 60;
  long long frames = 0;
  bool overlay = false;
  bool running = true;
};

void Session::State::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_IsGameController(e.cdevice.which))
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads.push_back(pad);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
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
  game->input().SetControls(pads.empty() ? looseControls : engine::Controls::Pad);
  InputMapper::Requests req;
  input->Handle(e, req);
  if (req.quit) running = false;
  if (req.focusLost) WriteBack();
  if (req.toggleOverlay) overlay = !overlay;
  if (req.toggleFullscreen) {
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

Session::Session(PlayOptions options) : s_(std::make_unique<State>(std::move(options))) {}

Session::~Session() { Stop(); }

int Session::Start() {
  State& s = *s_;
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "dragbike: cannot start SDL video: %s\n", SDL_GetError());
    return 1;
  }
  s.sdlUp = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "dragbike: no gamepad support: %s\n", SDL_GetError());

  std::string storePath = s.options.storePath;
  if (storePath.empty()) {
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
  s.store = storePath.empty()
                ? std::unique_ptr<engine::SettingsStore>(new engine::MemorySettingsStore())
                : engine::OpenSqliteSettingsStore(storePath, s.log, storeOptions);
  Pelnox::StartNewPlayer(*s.store);  // a first start rides a bike the garage allows
  s.saveNotice = std::make_unique<session::SaveNotice>(*s.store);
  // The front end's own settings live beside the store, not in it.
  std::string prefsPath;
  if (!storePath.empty()) {
    std::filesystem::path p(storePath);
    prefsPath = (p.parent_path() / "frontend.cfg").string();
  }
  s.prefs = std::make_unique<session::Prefs>(prefsPath, &s.log);
  if (s.options.onFolderWritten) s.prefs->SetOnSaved(s.options.onFolderWritten);
  s.sound = sound::SoundSetting(s.prefs->GetInt(kPrefSound, 1) != 0,
                                s.prefs->GetFloat(kPrefVolume, 1.0f));

  s.text = std::make_unique<TextCache>();
  std::string err;
  if (!s.text->Open(err)) {
    std::fprintf(stderr, "dragbike: %s\n", err.c_str());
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
        s.audio.reset();
      }
    } else {
      std::fprintf(stderr, "dragbike: no sound: %s\n", SDL_GetError());
    }
  }

  std::uint64_t seed = s.options.seedGiven ? s.options.seed : SDL_GetPerformanceCounter();
  s.replays = std::make_unique<session::ReplayKeeper>(session::ReplayKeeper::FolderBeside(storePath));
  s.bests = std::make_unique<session::Bests>(session::Bests::FolderBeside(storePath), &s.log);
  if (s.options.onFolderWritten) s.bests->SetOnSaved(s.options.onFolderWritten);
  s.raceBests = std::make_unique<session::RaceBests>(*s.bests);
  if (s.replays->active()) {
    // A new best keeps its own copy of its race's recording.
    engine::Recorder& recorder = s.replays->recorder();
    recorder.onFinished = [keep = recorder.onFinished, best = s.raceBests.get()](
                              const engine::Replay& r) {
      keep(r);
      best->Recorded(r);
    };
  }
  // The online boards: the device and the unsent bests live in the per-user folder.
  s.online = std::make_unique<session::Online>(
      storePath.empty() ? std::string() : std::filesystem::path(storePath).parent_path().string(),
      s.options.transport);
  if (s.options.onFolderWritten) s.online->SetOnSaved(s.options.onFolderWritten);
  s.raceBests->SetOnNewBest([&s](const session::BestKey& key, double et, const engine::Replay& r) {
    session::OfferSoloBest(*s.online, key, et, r, s.realTime);
  });
  s.online->SetOnGhost([&s](long long, const std::string& bytes) {
    session::RideRecordNext(*s.raceBests, bytes, s.log);
  });
  s.game = std::make_unique<engine::Game>(*s.store, s.log, s.adverts, seed);
  s.game->SetOnlineBoards(s.online.get());
#ifndef __EMSCRIPTEN__
  s.game->SetCanQuit(true);  // a page cannot close itself; a window can
#endif
  s.keptOptions = session::ReadPlayerOptions(*s.prefs);
  s.game->playerOptions() = s.keptOptions;
  s.online->SetEnabled(s.keptOptions.online, 0);  // sends what waits from before
  if (!storePath.empty())
    s.game->SetSaveBackup(session::MakeSaveBackupAction(
        *s.game, (std::filesystem::path(storePath).parent_path() / session::kBackupFileName).string(),
        s.options.onFolderWritten));
  s.guide = std::make_unique<session::FirstStartGuide>(*s.prefs);
  if (s.replays->active()) s.game->SetRecorder(&s.replays->recorder());
  s.input = std::make_unique<InputMapper>(*s.game);
  // A touch screen (a phone's browser) is played by touch until a key says otherwise.
  if (SDL_GetNumTouchDevices() > 0) s.looseControls = engine::Controls::Touch;
  s.game->input().SetControls(s.looseControls);
  RegisterGameScenes(*s.game);
  s.game->LoadScene(kStartupScene);
  s.renderer = std::make_unique<SdlRenderer>(s.sdl, *s.text);
  s.overlay = s.options.overlay;

  s.freq = static_cast<double>(SDL_GetPerformanceFrequency());
  s.last = SDL_GetPerformanceCounter();
  s.clock = std::make_unique<session::TickClock>(s.game->time().tick(), kMaxTicksPerFrame);
  return 0;
}

bool Session::Frame() {
  State& s = *s_;
  if (!s.game || !s.running) return false;
  engine::Game& game = *s.game;
  SDL_Event e;
  s.UpdateScreen();
  while (SDL_PollEvent(&e)) s.HandleEvent(e);
  s.input->AfterEvents();

  Uint64 now = SDL_GetPerformanceCounter();
  double real = static_cast<double>(now - s.last) / s.freq;
  s.last = now;
  s.lastReal = real;
  s.frameTime += (real - s.frameTime) * 0.1;
  game.time().setRealFrameTime(real);
  s.clock->SetTick(game.time().tick());
  for (int n = s.clock->Advance(real); n > 0; --n) {
    game.Tick();
    s.raceBests->AfterTick(game);
    s.renderer->renderer().NoteTick(game);
  }
  if (!game.scene() || game.quitRequested()) return s.running = false;
  s.guide->Frame(game);
  if (game.sceneLoads() != s.seenLoads) {
    s.seenLoads = game.sceneLoads();
    s.online->Flush(s.realTime);
  }
  s.online->Frame(s.realTime);

  s.renderer->renderer().StepEffects(game);
  s.realTime += real;
  if (s.sound.Sync(game)) {
    // A switch is written at once (the page may go any moment); a slider
    // being dragged changes every frame: write it down once it rests.
    if (s.sound.on() != (s.prefs->GetInt(kPrefSound, 1) != 0))
      s.KeepSound();
    else
      s.soundChangedAt = s.realTime;
  }
  if (s.soundChangedAt >= 0 && s.realTime - s.soundChangedAt > 0.5) s.KeepSound();
  s.KeepOptions();
  if (s.audio) {
    s.audio->SetVolume(s.sound.gain());
    s.bridge.Collect(game, s.audio->NextBlock());
    s.audio->Publish();
  }
  render::FrameOptions fo;
  fo.overlay = s.overlay;
  fo.realFrameSeconds = s.frameTime;
  // Drawn between the last two ticks, so motion is even at any refresh rate.
  fo.tickFraction = s.clock->pending() / game.time().tick();
  fo.notice = s.saveNotice->Frame(s.realTime);
  s.renderer->Draw(game, fo);
  SDL_RenderPresent(s.sdl);
  if (s.prefs->saveDue()) s.prefs->Save();
  if (s.options.frames >= 0 && ++s.frames >= s.options.frames) s.running = false;
  return s.running;
}

void Session::FocusLost() {
  if (s_->input) s_->input->FocusLost();
  s_->WriteBack();
}

engine::Game* Session::game() { return s_->game.get(); }

void Session::OnlineAgain() {
  if (s_->online) s_->online->BackOnline(s_->realTime);
}

int Session::Stop() {
  State& s = *s_;
  s.running = false;
  s.audio.reset();
  if (s.game) s.game->Shutdown();
  if (s.prefs && s.soundChangedAt >= 0) s.KeepSound();
  s.KeepOptions();
  if (s.prefs && s.game) s.prefs->Save();
  s.renderer.reset();
  s.input.reset();
  s.game.reset();
  for (auto* p : s.pads) SDL_GameControllerClose(p);
  s.pads.clear();
  if (s.text) s.text->SetRenderer(nullptr);
  if (s.sdl) SDL_DestroyRenderer(s.sdl);
  if (s.window) SDL_DestroyWindow(s.window);
  s.sdl = nullptr;
  s.window = nullptr;
  s.text.reset();
  s.prefs.reset();
  s.store.reset();
  if (s.sdlUp) SDL_Quit();
  s.sdlUp = false;
  return 0;
}

int RunWindowed(const PlayOptions& options) {
  Session s(options);
  if (int status = s.Start()) return status;
  while (s.Frame()) {
  }
  return s.Stop();
}
}  // namespace sdlfront

#include "engine/game.h"

#include "engine/log.h"
#include "engine/ranged_settings_store.h"
#include "engine/replay.h"
#include "engine/settings_store.h"
#include "engine/trace.h"
#include "engine/ui.h"

namespace engine {

Game::Game(SettingsStore& store, Log& log, Adverts& adverts, std::uint64_t seed)
    : rawStore_(&store),
      store_(&store),
      log_(&log),
      adverts_(&adverts),
      seed_(seed),
      random_(seed) {
  events_.reserve(64);
}

void Game::UseKeyRules(std::span<const KeyRule> rules) {
  rangedStore_ = std::make_unique<RangedSettingsStore>(*rawStore_, rules, *log_);
  store_ = rangedStore_.get();
}

Game::~Game() { Shutdown(); }

void Game::Shutdown() {
  Quit();
  if (recorder_) recorder_->Finish(*this);
  scene_.reset();
  store_->FlushNow();
}

void Game::SetBackground(bool background) {
  if (background == background_) return;
  background_ = background;
  if (scene_) scene_->NotifyBackground(background);
  store_->FlushNow();
}

void Game::Quit() {
  if (quit_) return;
  quit_ = true;
  if (scene_) scene_->NotifyQuit();
  store_->FlushNow();
}

void Game::SetRecorder(Recorder* recorder) {
  recorder_ = recorder;
  if (recorder)
    input_.SetListener([this](Key, bool down) {
      if (recorder_ && !inTick_ && !inLoad_) recorder_->KeyChanged(*this, down);
    });
  else
    input_.SetListener(nullptr);
}

void Game::RegisterScene(std::string name, SceneBuilder builder) {
  for (auto& [n, b] : builders_)
    if (n == name) {
      b = std::move(builder);
      return;
    }
  builders_.emplace_back(std::move(name), std::move(builder));
}

bool Game::HasScene(std::string_view name) const {
  for (auto& [n, b] : builders_)
    if (n == name) return true;
  return false;
}

void Game::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    log_->Line("engine: no scene named '" + std::string(name) + "'; staying in the current one");
    return;
  }
  if (inTick_) {
    pendingLoad_ = std::string(name);
    hasPendingLoad_ = true;
  } else {
    DoLoad(std::string(name));
  }
}

void Game::DoLoad(const std::string& name) {
  store_->Flush();
  scene_.reset();  // the old scene and everything in it goes first
  events_.clear();
  for (auto& [n, b] : builders_) {
    if (n != name) continue;
    if (recorder_) recorder_->SceneLoading(*this, name);
    inLoad_ = true;
    scene_ = std::make_unique<Scene>(*this, name);
    b(*scene_);
    ++loads_;
    scene_->Activate();
    // Start at once, so control events of the first tick find every
    // component ready (a tap right after a load is not lost).
    scene_->RunStarts();
    inLoad_ = false;
    break;
  }
}

void Game::PressControl(GameObject& control) {
  if (recorder_ && !inTick_ && !inLoad_)
    recorder_->ControlQueued(*this, ReplayEvent::Kind::Press, control, 0);
  events_.push_back({EventKind::Press, &control, 0});
}
void Game::ReleaseControl(GameObject& control) {
  if (recorder_ && !inTick_ && !inLoad_)
    recorder_->ControlQueued(*this, ReplayEvent::Kind::Release, control, 0);
  events_.push_back({EventKind::Release, &control, 0});
}
void Game::SetSlider(GameObject& control, float value) {
  if (recorder_ && !inTick_ && !inLoad_)
    recorder_->ControlQueued(*this, ReplayEvent::Kind::Set, control, value);
  events_.push_back({EventKind::Set, &control, value});
}

void Game::ApplyEvents() {
  // Handlers may queue more events (or load a scene); those wait for the next tick.
  size_t n = events_.size();
  for (size_t i = 0; i < n && i < events_.size(); ++i) {
    ControlEvent e = events_[i];
    GameObject* o = e.object;
    const bool live = scene_ && o->alive() && o->activeInHierarchy();
    if (trace_) {
      const char* verb =
          e.kind == EventKind::Press ? "press" : e.kind == EventKind::Release ? "release" : "set";
      const TraceField t = TraceField::Num("t", time_.unscaledTime());
      if (e.kind == EventKind::Set)
        trace_->Emit("input", {t, TraceField::Str("verb", verb), TraceField::Str("control", o->name),
                               TraceField::Num("value", e.value), TraceField::Bool("applied", live)});
      else
        trace_->Emit("input", {t, TraceField::Str("verb", verb), TraceField::Str("control", o->name),
                               TraceField::Bool("applied", live)});
    }
    if (!live) continue;
    if (auto* b = o->GetComponent<Button>()) {
      if (e.kind == EventKind::Press) b->Press();
      if (e.kind == EventKind::Release) b->Release();
    }
    if (auto* t = o->GetComponent<Toggle>()) {
      if (e.kind == EventKind::Release) t->Click();
    }
    if (auto* s = o->GetComponent<Slider>()) {
      if (e.kind == EventKind::Set && s->interactable) s->SetValue(e.value);
    }
  }
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(n));
}

// The frame order, once for the whole game. Each tick:
//   1. the clock advances by one fixed tick (scaled by the time scale);
//   2. control events that arrived since the last tick go to their controls;
//   3. components that are due start (Start), in execution order, then
//      creation order; objects shown by a Start start in the same tick;
//   4. every started, enabled component on a shown object takes its frame
//      step (Update), in creation order (only classes with an Update of
//      their own are called at all);
//   5. timed calls and routine waits that are due run in due order; a call
//      scheduled during this tick runs no earlier than the next one;
//   6. physics: bodies move, then swept contacts begin (OnContactBegin);
//   7. objects destroyed during the tick go, with their pending calls;
//   8. a scene load asked for during the tick replaces the scene: the old
//      scene goes, the new one is built, woken (Awake) and started (Start);
//   9. the settings store writes back what changed; key edges are cleared.
void Game::Tick() {
  if (!scene_) return;
  // A recording holds the adverts' showing and closing, so that a control
  // that met one in the window meets it again in playback.
  if (recorder_ && advertShowing_ && !adverts_->Showing()) recorder_->AdvertClosed(*this);
  inTick_ = true;
  time_.Advance();
  scene_->BeginTick(time_.frameCount());
  adverts_->Tick(time_.unscaledDeltaTime());
  ApplyEvents();
  scene_->RunStarts();
  scene_->RunUpdates();
  scene_->RunTimers(time_.frameCount(), time_.time());
  scene_->RunPhysics(time_.deltaTime());
  scene_->RunDestroys();
  inTick_ = false;
  if (hasPendingLoad_) {
    hasPendingLoad_ = false;
    std::string name = std::move(pendingLoad_);
    DoLoad(name);
  }
  store_->Flush();
  input_.EndTick();
  if (recorder_ && !advertShowing_ && adverts_->Showing()) recorder_->AdvertShown(*this);
  advertShowing_ = adverts_->Showing();
}

}  // namespace engine

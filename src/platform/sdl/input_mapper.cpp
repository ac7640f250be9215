/*
 * Turns SDL events into presses, moves and releases that router_ passes to the game, and hands the
 * rest, such as quitting or the overlay, back to the caller in Requests. Keys, pad buttons and the
 * right trigger go through bindings_, which count how many inputs hold one named control; mouse
 * and fingers go by position. Handle takes each event first, then AfterEvents retries bindings
 * that are held but found no control. An advert on screen holds back new presses, while releases
 * still pass, so nothing pressed earlier stays down.
 */
#include "platform/sdl/input_mapper.h"

#include <cctype>
#include <string>

#include "engine/game.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "render/renderer.h"

namespace sdlfront {

namespace {
// Only name is lowered, so part must be given in lower case. The cast to unsigned char is needed
// because tolower is undefined for negative values.
bool NameHas(const std::string& name, const char* part) {
  std::string low = name;
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return low.find(part) != std::string::npos;
}
}  // namespace

// The first control found wins, so the order of the lookups is the priority. Returns null when
// none of them is shown.
engine::GameObject* BackLike(const engine::Scene& scene) {
  if (auto* p = session::FindShownControl(scene, "pause")) return p;
  if (auto* r = session::FindShownControl(scene, "resume")) return r;
  // Backing out of a question keeps everything; out of the guide skips it.
  for (const char* stay : {"reset_no", "quit_no", "guide_skip"})
    if (auto* k = session::FindShownControl(scene, stay)) return k;
  engine::GameObject* found = nullptr;
  for (const auto& o : scene.objects()) {
    if (!o->alive() || !NameHas(o->name, "back")) continue;
    // Several objects may share a name, so one counts only if the lookup by that name gives this
    // very object. The loop runs on, so the last match in scene order wins.
    if (session::FindShownControl(scene, o->name) == o.get()) found = o.get();
  }
  // Nowhere further back to go: the main menu asks whether to quit (desktop).
  if (!found) found = session::FindShownControl(scene, "btn_quit");
  return found;
}

void InputMapper::Down(Binding& b) {
  // Only the step from 0 to 1 presses: with C held, left Shift raises held to 2 and sends nothing.
  // The count goes up before the scene is checked, so a key pressed with no scene is still known
  // as held and AfterEvents can deliver it later.
  if (++b.held != 1 || !game_->scene()) return;
  if (auto* c = session::FindShownControl(*game_->scene(), b.control))
    b.delivered = router_.DownOn(*game_, b.id, *c);
}

void InputMapper::Up(Binding& b) {
  // A key pressed under an advert was never counted, so its release finds held at 0 and must not
  // take it to -1. With two keys on one control, only the last release goes further.
  if (b.held == 0 || --b.held != 0) return;
  if (b.delivered && router_.Holding(b.id)) router_.Up(*game_, b.id);
  b.delivered = false;
}

void InputMapper::AfterEvents() {
  // Sync comes first so that Holding is up to date below. A binding the router no longer holds is
  // then free to be pressed again in the same pass, which lets a held throttle carry over to a
  // control of that name in the next scene.
  router_.Sync(*game_);
  for (Binding& b : bindings_) {
    if (b.delivered && !router_.Holding(b.id)) b.delivered = false;  // the scene changed
    if (b.held > 0 && !b.delivered && game_->scene())
      if (auto* c = session::FindShownControl(*game_->scene(), b.control))
        b.delivered = router_.DownOn(*game_, b.id, *c);
  }
}

void InputMapper::BackOrClose() {
  // An advert uses up the press: one Esc closes it and leaves the scene beneath alone.
  if (game_->adverts().Showing()) {
    game_->adverts().CloseShown();
    return;
  }
  if (!game_->scene()) return;
  if (auto* c = BackLike(*game_->scene())) session::PointerRouter::Tap(*game_, *c);
}

void InputMapper::FocusLost() {
  // Flushed before the scene check, so the store is written even when no scene is loaded.
  game_->store().Flush();
  if (!game_->scene()) return;
  if (auto* p = session::FindShownControl(*game_->scene(), "pause")) session::PointerRouter::Tap(*game_, *p);
}

void InputMapper::PointerDown(long long id, float x, float y) {
  if (game_->adverts().Showing()) {
    // The advert takes every touch; only its close control does anything.
    if (render::Renderer::AdvertCloseRect(static_cast<int>(w_), static_cast<int>(h_),
                                          game_->screenDensity())
            .Contains(x, y))
      game_->adverts().CloseShown();
    return;
  }
  router_.Down(*game_, id, x, y, w_, h_);
}

void InputMapper::Handle(const SDL_Event& e, Requests& out) {
  const bool advert = game_->adverts().Showing();
  switch (e.type) {
    case SDL_QUIT: out.quit = true; break;
    case SDL_APP_WILLENTERBACKGROUND:
      FocusLost();
      out.focusLost = true;
      game_->SetBackground(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND: game_->SetBackground(false); break;
    case SDL_APP_TERMINATING:
      // The system may end the process right after this event.
      FocusLost();
      out.focusLost = true;
      game_->Quit();
      out.quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        FocusLost();
        out.focusLost = true;
      }
      // A hidden or minimised window is a game in the background.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
        FocusLost();
        out.focusLost = true;
        game_->SetBackground(true);
      }
      if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
        game_->SetBackground(false);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // A held key repeats its down event but sends one up event, so counting repeats would leave
      // held above 0 after the release.
      if (down && e.key.repeat) break;
      const SDL_Scancode sc = e.key.keysym.scancode;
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
        // Lifting a key always lets go; pressing is ignored under an advert.
        if (down && !advert) Down(*b);
        if (!down) Up(*b);
        break;
      }
      if (!down) break;
      if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK) BackOrClose();
      if (sc == SDL_SCANCODE_F1) out.toggleOverlay = true;
      if (sc == SDL_SCANCODE_F11) out.toggleFullscreen = true;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
      // Touches also arrive as mouse events; those come through the finger events.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // Mouse positions come in window units and the router works in surface pixels: with sx_ at
      // 2, x = 100 becomes 200.
      PointerDown(session::PointerRouter::kMouse, static_cast<float>(e.button.x) * sx_,
                  static_cast<float>(e.button.y) * sy_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      router_.Up(*game_, session::PointerRouter::kMouse);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
      router_.Move(*game_, session::PointerRouter::kMouse, static_cast<float>(e.motion.x) * sx_,
                   static_cast<float>(e.motion.y) * sy_, w_, h_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: 0.5 on a surface 1280 wide is 640.
      const float x = e.tfinger.x * w_, y = e.tfinger.y * h_;
      // Finger ids stay clear of the mouse and key ids (all negative).
      const long long id = static_cast<long long>(e.tfinger.fingerId & 0x3FFFFFFFFFFFFFFFLL);
      if (e.type == SDL_FINGERDOWN) PointerDown(id, x, y);
      else if (e.type == SDL_FINGERUP) router_.Up(*game_, id);
      else router_.Move(*game_, id, x, y, w_, h_);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      Binding* b = nullptr;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: b = &bindings_[kClutch]; break;
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        case SDL_CONTROLLER_BUTTON_DPAD_UP: b = &bindings_[kShift]; break;
        case SDL_CONTROLLER_BUTTON_START:
        case SDL_CONTROLLER_BUTTON_B:
          if (down) BackOrClose();
          break;
        default: break;
      }
      if (b && down && !advert) Down(*b);
      if (b && !down) Up(*b);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // Hysteresis so a trigger resting near the threshold does not chatter.
        const bool down = triggerDown_ ? e.caxis.value > 8000 : e.caxis.value > 16000;
        // Axis events keep coming while the trigger moves, so only a change of state may reach the
        // held count. From rest, 17000 presses, a fall to 9000 still holds, and 8000 lets go.
        if (down != triggerDown_) {
          triggerDown_ = down;
          game_->input().SetKey(engine::Key::Space, down);
          if (down && !advert) Down(bindings_[kThrottle]);
          if (!down) Up(bindings_[kThrottle]);
        }
      }
      break;
    default: break;
  }
}

}  // namespace sdlfront

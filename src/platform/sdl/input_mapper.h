// SDL input to control events: fingers, mouse, keys and pad buttons. Keys
// and pad buttons hold named controls; Esc and the pad's B/Start work the
// pause, resume and back controls; an advert on screen takes every touch.
#pragma once

#include <SDL.h>

#include <array>

#include "session/pointer_router.h"

namespace engine {
class Game;
class Scene;
class GameObject;
}  // namespace engine

namespace sdlfront {

// Esc: pause or resume in a race, the way out of a question or the guide,
// else the shown control named like "back", else the main menu's quit.
engine::GameObject* BackLike(const engine::Scene& scene);

class InputMapper {
 public:
  explicit InputMapper(engine::Game& game) : game_(&game) {}

  // The drawing surface in pixels, and pixels per window unit for the mouse.
  void SetScreen(int w, int h, float scaleX = 1, float scaleY = 1) {
    w_ = static_cast<float>(w);
    h_ = static_cast<float>(h);
    sx_ = scaleX;
    sy_ = scaleY;
  }

  struct Requests {
    bool quit = false;
    bool toggleOverlay = false;
    bool toggleFullscreen = false;
    bool focusLost = false;  // FocusLost ran: the front end writes its own files back too
  };
  void Handle(const SDL_Event& e, Requests& out);
  // After the frame's events: presses held keys whose control has just shown.
  void AfterEvents();
  // The window lost focus or went to the background: save, and pause a race.
  void FocusLost();

  const session::PointerRouter& router() const { return router_; }

 private:
  struct Binding {
    const char* control;
    long long id;
    int held = 0;
    bool delivered = false;
  };
  enum { kClutch, kThrottle, kShift, kCount };
  void Down(Binding& b);
  void Up(Binding& b);
  void BackOrClose();
  void PointerDown(long long id, float x, float y);

  engine::Game* game_;
  session::PointerRouter router_;
  std::array<Binding, kCount> bindings_{{{"clutch", -100}, {"throttle", -101}, {"shift", -102}}};
  float w_ = 1280, h_ = 720, sx_ = 1, sy_ = 1;
  bool triggerDown_ = false;
};

}  // namespace sdlfront

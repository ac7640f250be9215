// Turns fingers, the mouse, keys and pad buttons into control events. Each
// pointer (a finger id, the mouse, a key binding) remembers the control it
// pressed, and its release goes to that control wherever it ends; a control
// held by two pointers is released when the last one lets go.
#pragma once

#include <string_view>
#include <vector>

#include "engine/ui.h"

namespace engine {
class Game;
class GameObject;
class Scene;
}  // namespace engine

namespace session {

// The topmost shown, interactable control (Button, Toggle or Slider) under a
// pixel; null when nothing or a plain image on top is there.
engine::GameObject* HitTest(const engine::Scene& scene, float x, float y, float w, float h);
// A shown control by object name; null when hidden or missing.
engine::GameObject* FindShownControl(const engine::Scene& scene, std::string_view name);

class PointerRouter {
 public:
  // Pointer ids: fingers use their own; these are reserved.
  static constexpr long long kMouse = -1;

  void Down(engine::Game& game, long long id, float x, float y, float w, float h);
  void Move(engine::Game& game, long long id, float x, float y, float w, float h);
  void Up(engine::Game& game, long long id);
  // Presses a shown control by name for `id` (keys and pad buttons). False
  // when it is not on screen.
  bool DownOn(engine::Game& game, long long id, engine::GameObject& control);
  // Press and release in one go.
  static void Tap(engine::Game& game, engine::GameObject& control);

  engine::GameObject* Held(long long id) const;
  bool Holding(long long id) const { return Held(id) != nullptr; }
  // Forget every pointer (the scene changed under them).
  void Reset() { pointers_.clear(); }
  // Drops pointers when the game loaded another scene since the last call.
  void Sync(engine::Game& game);

 private:
  struct Pointer {
    long long id;
    engine::GameObject* control;
    engine::Rect rect;  // the control's rectangle when pressed (slider drags)
  };
  void SlideTo(engine::Game& game, const Pointer& p, float x);
  int HoldCount(const engine::GameObject* control) const;
  std::vector<Pointer> pointers_;
  const engine::Scene* scene_ = nullptr;
  int loads_ = -1;
};

}  // namespace session

// Base of every scene component. The engine calls the hooks; the frame order
// they run in is written down once, in game.cpp (Game::Tick).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>

#include "engine/routine.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Game;
class SettingsStore;
class Log;
class Random;
class Time;
class Input;
class TraceSink;
class Gui;
class CloneMap;
struct NumberFormat;

class Component {
 public:
  // Hooks a component class overrides; the scene calls only those.
  enum Hook : std::uint8_t { kUpdateHook = 1, kGuiHook = 2 };
  template <class T>
  static constexpr std::uint8_t HooksOf();

  virtual ~Component() = default;

  // Hooks. Awake: the first time the object is active in the scene (scene
  // creation, a copy being made, or a first show). Start: before the first
  // frame step the component takes part in. Update: every frame while the
  // object is active and the component enabled. OnContactBegin: this object's
  // collider began touching `other`. OnDestroy: the object is being removed.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnContactBegin(GameObject& /*other*/) {}
  virtual void OnDestroy() {}
  // The application goes to the background (true) or comes back (false), and
  // the application is closing. The store is written right after either, and
  // a background game may be ended without another word: put it right here.
  virtual void OnAppBackground(bool /*entering*/) {}
  virtual void OnAppQuit() {}
  // Immediate-mode overlay, called by whoever draws the frame.
  virtual void OnGUI(Gui& /*gui*/) {}
  // After a copy: point references into the copied hierarchy at the copies.
  virtual void RemapRefs(const CloneMap& /*map*/) {}

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  Game& game() const;
  SettingsStore& store() const;
  Log& log() const;
  Random& random() const;
  Time& time() const;
  Input& input() const;
  const NumberFormat& numberFormat() const;
  TraceSink* trace() const;  // null unless a trace is attached

  // Timed calls on scaled game time, owned by this component and cancelled
  // when it is destroyed. A call scheduled during a tick runs no earlier than
  // the next tick. `name` identifies the call for CancelInvoke / IsInvoking.
  void Invoke(const char* name, float delay, std::function<void()> fn);
  void InvokeRepeating(const char* name, float first, float interval, std::function<void()> fn);
  template <auto Method>
  void Invoke(const char* name, float delay) {
    using T = MemberClass<decltype(Method)>;
    auto* self = static_cast<T*>(this);
    Invoke(name, delay, [self] { (self->*Method)(); });
  }
  template <auto Method>
  void InvokeRepeating(const char* name, float first, float interval) {
    using T = MemberClass<decltype(Method)>;
    auto* self = static_cast<T*>(this);
    InvokeRepeating(name, first, interval, [self] { (self->*Method)(); });
  }
  void CancelInvoke(const char* name);
  bool IsInvoking(const char* name) const;

  // Runs `routine` at once up to its first wait; it then resumes on scaled
  // game time and dies with this component.
  void StartRoutine(Routine routine);

  bool enabled = true;
  // Lower runs first among the components started in the same tick.
  int executionOrder = 0;

 private:
  template <class M>
  struct MemberClassOf;
  template <class C, class R>
  struct MemberClassOf<R (C::*)()> {
    using type = C;
  };
  template <class M>
  using MemberClass = typename MemberClassOf<M>::type;

  friend class GameObject;
  friend class Scene;
  GameObject* object_ = nullptr;
  std::uint8_t hooks_ = kUpdateHook | kGuiHook;  // set when attached
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool queued_ = false;  // waiting for its Start
  unsigned long long seq_ = 0;  // creation order
};

namespace component_hooks {
// Whether T has an Update / OnGUI of its own (or inherits one other than the
// base's empty hook). One it cannot see (not public) counts as its own.
template <class T, class = void>
struct OwnUpdate : std::true_type {};
template <class T>
struct OwnUpdate<T, std::void_t<decltype(&T::Update)>>
    : std::bool_constant<!std::is_same_v<decltype(&T::Update), void (Component::*)()>> {};
template <class T, class = void>
struct OwnGui : std::true_type {};
template <class T>
struct OwnGui<T, std::void_t<decltype(&T::OnGUI)>>
    : std::bool_constant<!std::is_same_v<decltype(&T::OnGUI), void (Component::*)(Gui&)>> {};
}  // namespace component_hooks

template <class T>
constexpr std::uint8_t Component::HooksOf() {
  return static_cast<std::uint8_t>((component_hooks::OwnUpdate<T>::value ? kUpdateHook : 0) |
                                   (component_hooks::OwnGui<T>::value ? kGuiHook : 0));
}

}  // namespace engine

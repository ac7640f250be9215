// One loaded scene: its objects, their components, timed calls, routines and
// contacts. Built in code by a scene builder, then woken by the Game.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"

namespace engine {

class Game;
class Collider;
class Body;

class Scene {
 public:
  Scene(Game& game, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Game& game() const { return *game_; }
  // Laid out by physical size (see engine/ui.h): set by a builder whose
  // screens fit kMinLayoutUnitsW x kMinLayoutUnitsH; the others fill the
  // screen's height as they always did.
  bool physicalLayout = false;

  // Building. Objects made while the scene is being built wake only when the
  // Game activates the scene; objects made later wake at once if shown.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Copies `original` with its children and components under `parent`
  // (null: the scene root). The original's local pose becomes the copy's pose
  // relative to the new parent.
  GameObject& Instantiate(const GameObject& original, GameObject* parent);
  // Removes the object and its children at the end of the frame. Null is ignored.
  void Destroy(GameObject* object);

  // First object with this name, shown or hidden; null when there is none.
  GameObject* Find(std::string_view name) const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  bool IsLive(const GameObject* o) const { return o && o->alive(); }

  template <class T>
  T* FindComponent() const {
    for (auto& o : objects_)
      if (o->alive())
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
  }

  // --- driven by Game::Tick -------------------------------------------------
  void Activate();        // wakes everything built so far
  void BeginTick(long long tick) { currentTick_ = tick; }
  void RunStarts();
  void RunUpdates();
  void RunTimers(long long tick, double now);
  void RunPhysics(float dt);
  void RunDestroys();
  void DrawGui(Gui& gui);
  // Every woken component hears the application's background / quit notice.
  void NotifyBackground(bool entering);
  void NotifyQuit();

  // --- used by Component ----------------------------------------------------
  // `delay` from now on the scaled clock; `interval` < 0 for a one-shot call.
  void AddTimer(Component* owner, const char* name, double delay, double interval,
                std::function<void()> fn);
  void AddRoutineWait(Routine::Handle h, double delay);
  void CancelTimers(Component* owner, const char* name);  // name null: all
  bool HasTimer(const Component* owner, const char* name) const;
  void StartRoutine(Component* owner, Routine routine);

  // Wakes components of a newly shown hierarchy (called by GameObject).
  void OnShown(GameObject& object);
  void RegisterComponent(Component& c);
  void RegisterCollider(Collider* c) { colliders_.push_back(c); }
  void RegisterBody(Body* b) { bodies_.push_back(b); }

 private:
  struct Timer {
    Component* owner;
    const char* name;
    double due;
    double interval;  // < 0: one-shot
    std::function<void()> fn;
    Routine::Handle routine;
    long long armedTick;
    unsigned long long seq;
    bool dead;
  };
  void Wake(GameObject& object);
  void CopyInto(const GameObject& src, GameObject& dst, CloneMap& map,
                std::vector<Component*>& made);
  void DestroyNow(GameObject& object);
  void KillOwned(Component* owner);

  Game* game_;
  std::string name_;
  bool building_ = true;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order
  std::vector<Component*> updaters_;    // those with an Update of their own, creation order
  std::vector<Component*> drawers_;     // those with an OnGUI of their own, creation order
  std::vector<Component*> pendingStart_;
  std::vector<Timer> timers_;
  std::vector<Routine::Handle> routines_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Collider*> colliders_;
  std::vector<Body*> bodies_;
  std::vector<Component*> startBatch_;
  bool instantiating_ = false;
  struct ContactPair {
    Collider* a;
    Collider* b;
  };
  std::vector<ContactPair> contacts_;
  long long currentTick_ = 0;
  unsigned long long nextSeq_ = 1;
};

}  // namespace engine

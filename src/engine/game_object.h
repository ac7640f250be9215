// Scene objects: a name, shown/hidden, a place in the hierarchy, a transform
// and a list of components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  Vec3 localPosition{};
  Quat localRotation{};
  Vec3 localScale{1, 1, 1};

  GameObject& gameObject() const { return *object_; }
  Transform* parent() const;

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }

  // Moves along the object's own forward axis.
  void MoveForward(float distance) { SetPosition(position() + forward() * distance); }
  // Moves by an offset given in the object's own axes.
  void Translate(Vec3 localOffset) { SetPosition(position() + rotation() * localOffset); }
  // Turns so that forward points at `target`, keeping world up.
  void LookAt(const Transform& target);
  // Rotates about the object's own axes by Euler degrees.
  void Rotate(Vec3 eulerDegrees) {
    localRotation = (localRotation * Quat::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z))
                        .Normalized();
  }
  // World point of a local point.
  Vec3 TransformPoint(Vec3 local) const;

 private:
  friend class GameObject;
  GameObject* object_ = nullptr;
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;

  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Showing an object for the first time wakes its components (and those of
  // its shown children); hiding stops their frame steps and contacts.
  void SetActive(bool active);
  bool activeSelf() const { return active_; }
  // Shown itself and every parent shown (kept up to date on every change).
  bool activeInHierarchy() const { return shown_ && !destroyed_; }
  // Times this object went from hidden to shown (lets the renderer replay
  // appear animations).
  unsigned activations() const { return activations_; }
  bool alive() const { return !destroyed_ && !pendingDestroy_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  void SetParent(GameObject* parent, bool keepWorld = false);
  // Direct child or deeper descendant by name, first match depth-first.
  GameObject* FindChild(std::string_view childName) const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
      cloner = [](const Component& src) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(src));
      };
    }
    Attach(std::move(c), cloner, Component::HooksOf<T>());
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& e : components_)
      if (auto* p = dynamic_cast<T*>(e.component.get())) return p;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* p = GetComponent<T>()) return p;
    for (auto* c : children_)
      if (auto* p = c->GetComponentInChildren<T>()) return p;
    return nullptr;
  }
  size_t componentCount() const { return components_.size(); }
  Component& componentAt(size_t i) const { return *components_[i].component; }

 private:
  friend class Scene;
  using Cloner = std::unique_ptr<Component> (*)(const Component&);
  struct Entry {
    std::unique_ptr<Component> component;
    Cloner cloner;
  };
  void Attach(std::unique_ptr<Component> c, Cloner cloner, std::uint8_t hooks);
  // Recomputes shown_ here and below after a change of active_ or parent.
  void UpdateShown();

  Scene* scene_;
  Transform transform_;
  bool active_ = true;
  bool shown_ = true;  // active_ and every parent's active_
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  unsigned activations_ = 1;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<Entry> components_;
};

// Original -> copy, for objects and components of one copied hierarchy.
class CloneMap {
 public:
  template <class T>
  T* Map(T* p) const {
    for (auto& [from, to] : pairs_)
      if (from == static_cast<const void*>(p)) return static_cast<T*>(to);
    return p;
  }
  void Add(const void* from, void* to) { pairs_.emplace_back(from, to); }

 private:
  std::vector<std::pair<const void*, void*>> pairs_;
};

}  // namespace engine

/*
 * Derives world transforms from the parent chain and keeps parent links and visibility consistent
 * across the hierarchy. World values are not stored: the getters walk up through the parents on
 * every call, so moving a parent moves its descendants at once. Visibility works the other way,
 * cached in shown_ and pushed down by UpdateShown after SetActive or SetParent.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/scene.h"

namespace engine {

Transform* Transform::parent() const {
  return object_->parent() ? &object_->parent()->transform() : nullptr;
}

Vec3 Transform::position() const {
  Transform* p = parent();
  if (!p) return localPosition;
  return p->position() + p->rotation() * Vec3::Scale(p->lossyScale(), localPosition);
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = parent();
  if (!p) {
    localPosition = world;
    return;
  }
  // Undoes position() in reverse: offset, rotation, then scale. Under an unrotated parent at x =
  // 10 with scale 2, world x = 16 gives local (16 - 10) / 2 = 3. An axis with zero scale gets 0
  // instead of a division by zero.
  Vec3 rel = p->rotation().Inverse() * (world - p->position());
  Vec3 s = p->lossyScale();
  localPosition = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0,
                   s.z != 0 ? rel.z / s.z : 0};
}

Quat Transform::rotation() const {
  Transform* p = parent();
  return p ? (p->rotation() * localRotation).Normalized() : localRotation;
}

void Transform::SetRotation(Quat world) {
  Transform* p = parent();
  localRotation = p ? (p->rotation().Inverse() * world).Normalized() : world.Normalized();
}

Vec3 Transform::lossyScale() const {
  Transform* p = parent();
  return p ? Vec3::Scale(p->lossyScale(), localScale) : localScale;
}

void Transform::LookAt(const Transform& target) {
  Vec3 dir = target.position() - position();
  // With the two points practically together there is no direction to face, so the rotation stays
  // as it was.
  if (dir.Length() < 1e-6f) return;
  SetRotation(Quat::LookRotation(dir, {0, 1, 0}));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  return position() + rotation() * Vec3::Scale(lossyScale(), local);
}

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {
  transform_.object_ = this;
}

void GameObject::UpdateShown() {
  const bool shown = active_ && (!parent_ || parent_->shown_);
  // Children depend on this object only through shown_, so an unchanged value means the subtree
  // needs no visit.
  if (shown == shown_) return;
  shown_ = shown;
  for (GameObject* c : children_) c->UpdateShown();
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  // Taken before the change, so that OnShown is not raised while a parent still hides the object.
  bool wasShown = activeInHierarchy();
  active_ = active;
  UpdateShown();
  if (active) ++activations_;
  if (!wasShown && activeInHierarchy()) scene_->OnShown(*this);
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
  // The world pose must be read while the old parent still applies. Even with keepWorld, scale
  // follows the new parent. That parent must not be this object or a descendant, or the walks up
  // the chain would not end.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  UpdateShown();
  if (keepWorld) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
  }
}

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (auto* c : children_) {
    if (c->name == childName) return c;
    if (auto* d = c->FindChild(childName)) return d;
  }
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> c, Cloner cloner, std::uint8_t hooks) {
  c->object_ = this;
  c->hooks_ = hooks;
  Component* raw = c.get();
  // Moving the pointer leaves the component at its address, so raw stays valid here and when the
  // vector grows.
  components_.push_back({std::move(c), cloner});
  scene_->RegisterComponent(*raw);
}

}  // namespace engine

// Bodies and box colliders. Contacts are swept: a collider that crosses a thin
// line within one frame still reports exactly one contact-begins, at any speed
// and frame time, and passes through (colliders never push each other).
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

// A moving body. Kinematic bodies are moved by their components; the others
// integrate velocity and gravity on their local position every frame.
class Body : public Component {
 public:
  Vec3 velocity{};
  bool kinematic = false;
  bool useGravity = true;
  float gravity = 9.81f;   // units per second squared, downwards
  bool hasFloor = false;   // stop falling at floorY (local height)
  float floorY = 0;

  void SetVelocity(Vec3 v) { velocity = v; }
  void Awake() override;
};

// Axis-aligned box in world space: `center` and `size` are local and scaled by
// the object's world scale; rotation is ignored. Only pairs in which at least
// one object carries a Body are tested.
class Collider : public Component {
 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};

  void Awake() override;
  void WorldBox(Vec3& min, Vec3& max) const;

  // Kept by the physics step.
  Vec3 prevMin{}, prevMax{};
  bool hasPrev = false;
  Vec3 boxMin{}, boxMax{};  // this tick's world box, when live
  bool live = false;        // not destroyed, shown
  bool moving = false;  // the object carries a Body (looked up when it wakes)
};

}  // namespace engine

// Particle emitter description; the front end simulates and draws particles.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  float startSize = 1;       // size of particles emitted from now on
  Color startColor{200, 200, 200, 160};
  float rate = 30;           // particles per second
  float lifetime = 0.8f;     // seconds
  float speed = 2;           // units per second along the emitter's forward axis
  bool emitting = true;
};

}  // namespace engine

// Fader of one revving-smoke puff: shrinks new particles in steps, then
// removes the puff.
#pragma once

#include <string_view>

#include "engine/component.h"

namespace engine {
class ParticleSystem;
}

class Khoi : public engine::Component {
 public:
  float FadeSpeed = 0.3f;  // start size taken off per step; must be > 0
  engine::ParticleSystem* Par = nullptr;
  float BaseSize = 0;      // follows the start size down

  void Awake() override;
  void RemapRefs(const engine::CloneMap& map) override;

  void HuyKhoi();
  void Huy();

 private:
  void Remove();
  std::string_view Owner() const;
};

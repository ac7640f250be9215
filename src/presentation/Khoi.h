// Fader of one revving-smoke puff: shrinks new particles in steps, then
// removes the puff (back to its exhaust set's pool when it came from one).
#pragma once

#include <string_view>

#include "engine/component.h"

namespace engine {
class ParticleSystem;
}
class KhoiController;

class Khoi : public engine::Component {
 public:
  static constexpr double kStepSeconds = 0.1;  // one fade step

  float FadeSpeed = 0.3f;  // start size taken off per step; must be > 0
  engine::ParticleSystem* Par = nullptr;
  float BaseSize = 0;      // follows the start size down
  // The exhaust set whose pool this puff came from: it goes back there
  // (hidden) instead of being destroyed. Null: destroyed.
  KhoiController* pool = nullptr;

  void Awake() override;
  void RemapRefs(const engine::CloneMap& map) override;

  void HuyKhoi();
  void Huy();
  // What waking does: a puff handed out again by its pool takes it anew.
  void Ready();

 private:
  void Remove();
  std::string_view Owner() const;
};

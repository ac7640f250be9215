// The headless commands' scripted rider.
#pragma once

#include <cstdint>

#include "engine/random.h"
#include "session/session.h"

namespace engine {
class Button;
class Game;
class GameObject;
class Scene;
}  // namespace engine
class PlayerController;
class DenTinhHieu;

// A scripted rider for the player's bike. Holds the clutch at once, works
// the throttle towards a rev level, lets go of the clutch a reaction time
// after the go lamp and releases the shift control at a target shift
// progress. Better skill: lower launch revs, quicker reaction, tighter and
// later shifts. Its own generator, seeded from the run's seed, keeps the
// game's draws the same as in a scripted run.
class Bot final : public session::InputSource {
 public:
  Bot(double skill, std::uint64_t seed);
  // Call right before each tick; queues control events on the current scene.
  bool Before(engine::Game& game) override;

  double skill() const { return skill_; }
  double reaction() const { return reaction_; }
  double launchRevs() const { return launchRevs_; }

 private:
  enum class Phase { Wait, Holding, Launched };
  void Resolve(engine::Scene& scene);
  float NextShiftTarget();

  double skill_;
  engine::Random rng_;
  double reaction_;    // s after the go lamp
  double launchRevs_;  // rev level aimed for at the launch
  float shiftTarget_;  // shift progress to release at, this gear
  Phase phase_ = Phase::Wait;
  int sceneLoad_ = -1;  // scene load the plan belongs to (a reload may reuse the address)
  long long sceneStartTick_ = 0;
  double lamp3At_ = -1;  // game time the "3" lamp was first seen
  double goAt_ = -1;     // game time the go lamp was first seen
  bool throttleDown_ = false;
  bool easing_ = false;  // past the point where the revs are let fall
  int shiftedFrom_ = 0;  // gear a shift was sent from
  engine::GameObject* pendingRelease_ = nullptr;
  // This scene's player bike, lights and controls.
  PlayerController* pc_ = nullptr;
  DenTinhHieu* lights_ = nullptr;
  engine::GameObject* clutch_ = nullptr;
  engine::GameObject* throttle_ = nullptr;
  engine::GameObject* shift_ = nullptr;
  engine::Button* shiftButton_ = nullptr;
};

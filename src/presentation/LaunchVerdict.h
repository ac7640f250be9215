// What the launch got and what to do about it, shown a moment after the
// clutch goes: "LAUNCH 100 %", "NO CHARGE: let go of the throttle later",
// "CHARGE 63 %: hold THROTTLE longer", "REVS HIGH: ease off before green".
// Worked out from the launch's own revs and charge (the time slip's note of
// them) and from how the countdown went: whether the throttle was held at
// all, and whether the charge had been full and drained away.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GameConTroller;
class PlayerController;
class TimeSlip;

class LaunchVerdict : public engine::Component {
 public:
  // The words and their colour for a launch. `revs` 0..100 and `charge` 0..1
  // at the release; `peakCharge` the most the charge came to before it;
  // `revved` whether the throttle was held at all; `revsCost` the share of
  // gear 1's top speed the revs took (0..1); `pulledDown` whether the launch
  // speed was above what was left of it.
  struct Words {
    char text[64] = {};  // no heap: judged mid-race
    engine::Color color{};
    bool good = false;
  };
  static Words Judge(float charge, float peakCharge, bool revved, float revsCost, bool pulledDown);
  // Below this much of gear 1's top speed lost to the revs a launch is clean.
  static constexpr float kCleanRevsCost = 0.10f;

  engine::GameObject* playerController = nullptr;
  engine::GameObject* gameController = nullptr;
  TimeSlip* slip = nullptr;
  engine::GameObject* Label = nullptr;  // shown once, fading by itself (HudFlash)
  // Results of the shift: while one is shown the verdict keeps out of the way.
  engine::GameObject* ShiftResult = nullptr;

  void Start() override;
  void Update() override;
  const Words& shown() const { return words_; }
  bool judged() const { return judged_; }

 private:
  PlayerController* pct_ = nullptr;
  GameConTroller* gct_ = nullptr;
  engine::Text* text_ = nullptr;
  float peak_ = 0;
  bool revved_ = false;
  bool judged_ = false;
  Words words_;
};

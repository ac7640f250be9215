// The launch practice ("SingleMode" 3): a solo run's countdown and launch of
// the player's bike, told how the launch went (the verdict) and what it gave
// to 60 ft, then the same again. It counts no adverts and makes no level and
// no best: it never reaches the finish.
#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GameConTroller;
class LaunchVerdict;
class TimeSlip;

class PracticeRun : public engine::Component {
 public:
  engine::GameObject* gameController = nullptr;
  TimeSlip* slip = nullptr;
  LaunchVerdict* verdict = nullptr;
  engine::GameObject* Tag = nullptr;    // "LAUNCH PRACTICE", shown the whole time
  engine::GameObject* Card = nullptr;   // how it went, shown at 60 ft (or a jumped start)
  engine::GameObject* CardVerdict = nullptr;  // its labels
  engine::GameObject* CardTime = nullptr;
  float AgainAfter = 2.5f;  // s from the card to the next start
  // The HUD's shift result and notices, kept away while the card is up.
  engine::GameObject* Hidden[3] = {};

  void Start() override;
  void Update() override;
  bool practising() const { return practising_; }

 private:
  GameConTroller* gct_ = nullptr;
  bool practising_ = false;
  bool told_ = false;
  float since_ = 0;
};

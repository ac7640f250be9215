// The result overlay's time slip: both riders' marks side by side, the gap
// to the player's best at each mark and "NEW BEST" when the run beat it. The
// front end hands it the best once a race scene has loaded.
#pragma once

#include <optional>

#include "engine/component.h"
#include "race/TimeSlip.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class TimeSlipPanel : public engine::Component {
 public:
  engine::GameObject* gameController = nullptr;  // carries TimeSlip
  TimeSlip* slip = nullptr;                      // resolved
  engine::GameObject* Rows = nullptr;  // one child per mark: caption, you, opponent, best gap
  engine::GameObject* NewBest = nullptr;  // "NEW BEST" label

  // Once per race scene, before or after its first tick; nullopt: no best yet.
  void SetBest(std::optional<SlipCard> best);
  const std::optional<SlipCard>& best() const { return best_; }

  void Start() override;
  void Update() override;

 private:
  std::optional<SlipCard> best_;
};

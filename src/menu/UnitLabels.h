// Labels that carry a distance or a speed unit follow the player's units,
// even when those change while the labels are on screen (the pause screen
// offers the settings too). Relabelled only on a change: nothing per frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/player_options.h"

namespace engine {
class Text;
class Visual;
}  // namespace engine

class UnitLabels : public engine::Component {
 public:
  // A distance in whole metres as it is shown: "201 m" or "659 ft".
  static std::string Distance(double metres, const engine::PlayerOptions& o);
  // The speed unit as a caption: "KM/H" or "MPH".
  static std::string SpeedCaption(const engine::PlayerOptions& o);

  void AddDistance(engine::Text& label, double metres);
  void AddDistance(engine::Visual& board, double metres);
  void AddSpeedCaption(engine::Text& label);
  // Labels every entry now (a builder calls it once its entries are in).
  void Relabel();

  void Awake() override { Relabel(); }
  void Update() override;

 private:
  struct Entry {
    engine::Text* text = nullptr;
    engine::Visual* board = nullptr;
    double metres = -1;  // < 0: the speed caption
  };
  std::vector<Entry> entries_;
  std::optional<engine::PlayerOptions> shown_;
};

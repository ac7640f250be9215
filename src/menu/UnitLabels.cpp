/*
 * Entries pair a label or board with a distance, and one pass writes them all from the player's
 * current options.
 */
#include "menu/UnitLabels.h"

#include <cmath>

#include "engine/game.h"
#include "engine/ui.h"
#include "engine/visual.h"

std::string UnitLabels::Distance(double metres, const engine::PlayerOptions& o) {
  // Rounding follows the unit conversion, so feet are whole numbers as well.
  const long long n = std::llround(engine::ShownDistance(metres, o));
  return std::to_string(n) + " " + engine::DistanceUnit(o);
}

std::string UnitLabels::SpeedCaption(const engine::PlayerOptions& o) {
  return o.mph ? "MPH" : "KM/H";
}

// The entry holds a bare pointer, so the label must live as long as this component updates.
void UnitLabels::AddDistance(engine::Text& label, double metres) {
  entries_.push_back({&label, nullptr, metres});
}
void UnitLabels::AddDistance(engine::Visual& board, double metres) {
  entries_.push_back({nullptr, &board, metres});
}
void UnitLabels::AddSpeedCaption(engine::Text& label) { entries_.push_back({&label, nullptr, -1}); }

void UnitLabels::Relabel() {
  const engine::PlayerOptions& o = game().playerOptions();
  shown_ = o;
  for (const Entry& e : entries_) {
    std::string text = e.metres < 0 ? SpeedCaption(o) : Distance(e.metres, o);
    if (e.text) e.text->text = text;
    if (e.board) e.board->label = std::move(text);
  }
}

void UnitLabels::Update() {
  // An entry added after a pass stays unlabelled until the options change or Relabel is called.
  if (!shown_ || !(*shown_ == game().playerOptions())) Relabel();
}

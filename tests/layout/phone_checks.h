// The phone's rules, checked on the layout `dragbike layout` reports: at
// 844x390, 667x375 and 915x412 CSS px every text has a cap height of at least
// 8 CSS px, every control is at least 44 x 44 CSS px, everything is on
// screen, no control covers another control or a label, and no two labels
// run into each other.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/ui.h"
#include "render/font_metrics.h"
#include "layout/screen_layout.h"

namespace phone {

struct Size {
  float w, h, dpr;
};
// Landscape phones: the common one, a small one, a large one; and the common
// one on a 3x screen, where the pixel sizes round differently.
inline constexpr Size kPhones[] = {{844, 390, 1}, {667, 375, 1}, {915, 412, 1}, {844, 390, 3}};
inline constexpr float kMinCapHeight = 8;   // CSS px
inline constexpr float kMinControl = 44;    // CSS px

const render::FontMetrics& Fonts();

std::string Describe(const std::string& name, const engine::Rect& r);
std::string SizeName(const Size& s);
bool Overlap(const engine::Rect& a, const engine::Rect& b);

// The game's screen at a phone size.
layout::ScreenLayout At(engine::Game& game, const Size& size);

// Every rule at every phone size; `what` names the moment in failures.
void CheckScreen(engine::Game& game, const std::string& what);

// The smallest cap height and control side seen by CheckScreen at 844x390
// (dpr 1) so far, for the note.
struct Smallest {
  float cap = 1e9f, control = 1e9f;
  std::string capWhere, controlWhere;
};
Smallest& SmallestSeen();

}  // namespace phone

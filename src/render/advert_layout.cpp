/*
 * Places the advert's card by screen fractions and sizes its text and close control by UI scale.
 */
#include "render/advert_layout.h"

namespace render {

AdvertParts AdvertLayout(float w, float h, float density) {
  const float k = engine::UiScale(w, h, density);
  AdvertParts a;
  a.card = {w * 0.12f, h * 0.18f, w * 0.76f, h * 0.64f};
  a.titlePx = 44 * k;
  a.title = {a.card.x, a.card.y + 44 * k, a.card.w, 64 * k};
  a.bodyPx = 76 * k;
  a.body = {a.card.x + 44 * k, a.card.y + a.card.h * 0.35f, a.card.w - 88 * k, 130 * k};
  // Measured from the screen's corner, not the card's: w = 1000 at k = 1 puts the left edge at
  // 840.
  const float s = 120 * k, m = 40 * k;
  a.close = {w - s - m, m, s, s};
  a.closePx = s * 0.6f;
  return a;
}

}  // namespace render

// Where the advert the front end draws over a scene has its parts, in pixels
// of a w x h screen of `density` pixels per CSS px: sized like the screens'
// own layout, so its close control is a finger wide on a phone.
#pragma once

#include <string_view>

#include "engine/ui.h"

namespace render {

struct AdvertParts {
  engine::Rect card, title, body, close;
  float titlePx = 0, bodyPx = 0, closePx = 0;  // font sizes, pixels
};
AdvertParts AdvertLayout(float w, float h, float density);

inline constexpr std::string_view kAdvertTitle = "ADVERTISEMENT";
inline constexpr std::string_view kAdvertDefaultBody = "DRAG BIKE PRO - more bikes, more tracks";

}  // namespace render

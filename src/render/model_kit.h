// Small helpers the model builders share: the garage paints, a stable hash
// for per-object variety, and an object's world placement.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/game_object.h"
#include "engine/visual.h"
#include "render/renderer.h"

namespace render::model_kit {

constexpr engine::Color kDefaultColor{200, 200, 200, 255};
constexpr engine::Color kPaints[] = {{30, 120, 230, 255}, {230, 60, 40, 255},  {250, 200, 20, 255},
                                     {40, 180, 90, 255},  {240, 240, 240, 255}, {150, 60, 200, 255},
                                     {255, 120, 0, 255},  {30, 30, 36, 255},    {0, 190, 200, 255}};
constexpr int kPaintCount = sizeof(kPaints) / sizeof(kPaints[0]);

// In 64 bits: a bike's paint index is worked out from stored values.
inline engine::Color Palette(std::int64_t i) {
  return kPaints[((i % kPaintCount) + kPaintCount) % kPaintCount];
}

inline std::uint32_t Hash(std::string_view s, std::uint32_t h = 2166136261u) {
  for (char c : s) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}
inline std::uint32_t Mix32(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

inline Renderer::Placement PlaceOf(const engine::GameObject& o) {
  Renderer::Placement xf;
  xf.p = o.transform().position();
  xf.r = o.transform().rotation();
  xf.s = o.transform().lossyScale();
  return xf;
}

inline bool IsKind(const engine::GameObject* o, std::string_view kind) {
  if (!o) return false;
  auto* v = o->GetComponent<engine::Visual>();
  return v && v->kind == kind;
}

}  // namespace render::model_kit

// Low-poly scenery, one model per Visual kind, built from boxes, beams, cones
// and tubes in the object's own space each frame; the soft shadows on the
// ground, the showroom, the reflections in its floor and the speed streaks.
// The bikes and riders are in bike_model.cpp and rider_model.cpp.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "render/model_kit.h"
#include "render/renderer.h"

namespace render {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using model_kit::Hash;
using model_kit::Mix32;
using model_kit::Palette;

namespace {

constexpr Color kWhiteLine{235, 235, 230, 255};
// Motion streaks: none below this speed, full strength this much above it.
constexpr float kStreakFrom = 22.0f, kStreakRamp = 30.0f;
constexpr float kExposure = 0.035f;  // seconds a streak's length stands for

}  // namespace

void Renderer::ShadowUnder(Vec3 at, Vec3 fwd, float len, float wid, float height) {
  if (mirror_) return;
  fwd.y = 0;
  if (fwd.Length() < 1e-4f) fwd = {0, 0, 1};
  fwd = fwd.Normalized();
  const Vec3 across{fwd.z, 0, -fwd.x};
  const float ground = showroom_ ? floorY_ : 0.0f;
  const Vec3 c{at.x, ground + 0.01f, at.z};
  GroundBlob(c, fwd * len, across * wid, {0, 0, 0, 125}, Soft::kShadow);
  if (showroom_ || height <= 0) return;
  // The low sun throws a longer, fainter shadow away from itself.
  Vec3 away{-sun_.x, 0, -sun_.z};
  away = away.Normalized();
  const Vec3 perp{away.z, 0, -away.x};
  const float reach = height * 0.7f;
  GroundBlob(c + away * (reach * 0.7f), away * (reach * 0.85f + wid * 0.5f),
             perp * (std::fabs(Vec3::Dot(perp, fwd)) * len + wid) * 0.8f, {0, 0, 0, 40},
             Soft::kShadow);
}

void Renderer::DrawStrip(const Placement& xf, const engine::Visual& v) {
  const Vec3 s = v.size;
  const float seg = 20;
  const float z0 = -s.z / 2, x = s.x / 2, top = s.y / 2;
  const int n = std::max(1, static_cast<int>(s.z / seg));
  const float step = s.z / static_cast<float>(n);
  const float streak = std::clamp((camSpeed_ - kStreakFrom) / kStreakRamp, 0.0f, 1.0f);
  const float blur = camSpeed_ * kExposure;
  const float camZ = view_.position.z;
  for (int i = 0; i < n; ++i) {
    const float a = z0 + step * static_cast<float>(i), b = a + step;
    Vec3 q[4] = {xf.Apply({-x, top, a}), xf.Apply({x, top, a}), xf.Apply({x, top, b}),
                 xf.Apply({-x, top, b})};
    FaceWithNormal(q, 4, {0, 1, 0}, Mul(v.color, (i & 1) ? 0.96f : 1.0f), kStrip, false, true);
    // Darker rubber down the middle of each lane, laid by every launch.
    for (float lane : {-x * 0.45f, x * 0.45f}) {
      Vec3 r[4] = {xf.Apply({lane - 0.45f, top, a}), xf.Apply({lane + 0.45f, top, a}),
                   xf.Apply({lane + 0.45f, top, b}), xf.Apply({lane - 0.45f, top, b})};
      FaceWithNormal(r, 4, {0, 1, 0}, Mul(v.color, 0.82f), kStrip, false, true);
    }
    // Edge lines and the dashed centre line between the two lanes.
    for (float e : {-x + 0.25f, x - 0.4f}) {
      Vec3 l[4] = {xf.Apply({e, top, a}), xf.Apply({e + 0.15f, top, a}),
                   xf.Apply({e + 0.15f, top, b}), xf.Apply({e, top, b})};
      FaceWithNormal(l, 4, {0, 1, 0}, kWhiteLine, kPaint, false, true);
    }
    // The asphalt's own wear near the camera, so the surface streams by: worn
    // and patched stretches, tar seams across, a crack or two. From the
    // segment's place alone, so the same strip looks the same every time.
    const float ahead = xf.Apply({0, top, a}).z - camZ;
    if (ahead > -step * 2 && ahead < 160) {
      std::uint32_t h = Mix32(static_cast<std::uint32_t>(i) * 2654435761u + 17u);
      auto next = [&h] {
        h = Mix32(h + 0x9E3779B9u);
        return static_cast<float>(h & 0xFFFF) / 65535.0f;
      };
      for (int k = 0; k < 3; ++k) {
        const float len = 2 + 7 * next(), wid = 0.6f + 2.0f * next();
        const float cx = (next() - 0.5f) * (2 * x - wid - 0.6f), cz = a + next() * (step - len);
        const Color c = Mul(v.color, next() < 0.5f ? 0.88f : 1.1f);
        Vec3 p4[4] = {xf.Apply({cx - wid / 2, top, cz}), xf.Apply({cx + wid / 2, top, cz}),
                      xf.Apply({cx + wid / 2, top, cz + len}),
                      xf.Apply({cx - wid / 2, top, cz + len})};
        FaceWithNormal(p4, 4, {0, 1, 0}, c, kStrip, false, true);
      }
      if (next() < 0.6f) {
        const float sz = a + next() * step;
        Vec3 seam[4] = {xf.Apply({-x, top, sz}), xf.Apply({x, top, sz}),
                        xf.Apply({x, top, sz + 0.09f}), xf.Apply({-x, top, sz + 0.09f})};
        FaceWithNormal(seam, 4, {0, 1, 0}, Mul(v.color, 0.7f), kStrip, false, true);
      }
      const float crackX = (next() - 0.5f) * 2 * (x - 0.6f), crackZ = a + next() * step * 0.5f;
      const float drift = (next() - 0.5f) * 0.8f, crackLen = 3 + 5 * next();
      Vec3 crack[4] = {xf.Apply({crackX, top, crackZ}), xf.Apply({crackX + 0.05f, top, crackZ}),
                       xf.Apply({crackX + drift + 0.05f, top, crackZ + crackLen}),
                       xf.Apply({crackX + drift, top, crackZ + crackLen})};
      FaceWithNormal(crack, 4, {0, 1, 0}, Mul(v.color, 0.72f), kStrip, false, true);
    }
    const float d0 = a + step * 0.15f, d1 = a + step * 0.55f;
    Vec3 dsh[4] = {xf.Apply({-0.08f, top, d0}), xf.Apply({0.08f, top, d0}),
                   xf.Apply({0.08f, top, d1}), xf.Apply({-0.08f, top, d1})};
    FaceWithNormal(dsh, 4, {0, 1, 0}, kWhiteLine, kPaint, false, true);
    // At speed the dashes smear along the strip near the camera.
    const float near = xf.Apply({0, top, d0}).z - camZ;
    if (streak > 0 && near > -20 && near < 90) {
      Color smear = kWhiteLine;
      smear.a = static_cast<std::uint8_t>(70 * streak);
      for (float from : {d0 - blur, d1}) {
        Vec3 t[4] = {xf.Apply({-0.07f, top, from}), xf.Apply({0.07f, top, from}),
                     xf.Apply({0.07f, top, from + blur}), xf.Apply({-0.07f, top, from + blur})};
        FaceWithNormal(t, 4, {0, 1, 0}, smear, kPaint, false, true);
      }
    }
  }
}

void Renderer::DrawLamp(const Placement& xf, const engine::Visual& v, bool lit) {
  const Vec3 s = v.size;
  // A hood over a round lens facing the bikes (local -z).
  Box(xf, {0, 0, s.z * 0.1f}, {s.x * 1.1f, s.y * 1.1f, s.z * 0.8f}, {24, 24, 28, 255});
  Box(xf, {0, s.y * 0.55f, -s.z * 0.35f}, {s.x * 1.15f, s.y * 0.12f, s.z * 0.7f}, {18, 18, 20, 255});
  const int sides = SidesFor(xf.Apply({}), s.x * 0.45f * xf.s.x, 8, 24);
  Vec3 lens[40];
  const int n = std::min(sides, 40);
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    lens[i] = xf.Apply({std::cos(a) * s.x * 0.42f, std::sin(a) * s.y * 0.42f, -s.z * 0.32f});
  }
  const Vec3 facing = (xf.r * Vec3{0, 0, -1}).Normalized();
  if (lit) {
    FaceWithNormal(lens, n, facing, Mix(v.color, {255, 255, 255, 255}, 0.1f), kSolid, true, false,
                   -0.02f);
    // The glow reaches past the hood; a wide faint halo hangs round it.
    const Vec3 at = xf.Apply({0, 0, -s.z * 0.6f});
    Color core = v.color;
    core.a = 230;
    Glow(at, std::max(s.x, s.y) * 1.1f * xf.s.x, core, Soft::kGlow, -0.3f);
    Color halo = v.color;
    halo.a = 95;
    Glow(at, std::max(s.x, s.y) * 3.2f * xf.s.x, halo, Soft::kGlow, -0.25f);
  } else {
    FaceWithNormal(lens, n, facing, Mix(Mul(v.color, 0.18f), {30, 30, 34, 255}, 0.5f), kSolid, true,
                   true, -0.02f);
  }
}

void Renderer::DrawShowroom(const Placement& xf, const engine::Visual& v) {
  const Vec3 s = v.size;
  const float top = s.y / 2;
  const float hz = s.z / 2;
  const float hx = std::max(s.x / 2, 40.0f);  // wide enough for any window shape
  // A cyclorama: the floor curves up into the backdrop, which darkens upwards.
  const float wallZ = 6.5f, bend = 2.5f;
  // Polished floor in bands: darker near the camera, catching the backdrop's
  // light towards the wall.
  const Color lowWall = Mix(v.color, {96, 106, 136, 255}, 0.55f);
  constexpr int kBands = 32;
  const float z0 = -hz, z1 = wallZ - bend;
  for (int i = 0; i < kBands; ++i) {
    const float a = z0 + (z1 - z0) * static_cast<float>(i) / kBands;
    const float b = z0 + (z1 - z0) * static_cast<float>(i + 1) / kBands;
    const float t = static_cast<float>(i) / (kBands - 1);
    Vec3 fl[4] = {xf.Apply({-hx, top, a}), xf.Apply({hx, top, a}), xf.Apply({hx, top, b}),
                  xf.Apply({-hx, top, b})};
    FaceWithNormal(fl, 4, {0, 1, 0}, Mix(Mul(v.color, 0.55f), lowWall, t * t), kGround, false,
                   false);
  }
  constexpr int kBends = 6;
  Vec3 prevA = xf.Apply({-hx, top, wallZ - bend}), prevB = xf.Apply({hx, top, wallZ - bend});
  for (int i = 1; i <= kBends + 6; ++i) {
    float y, z;
    if (i <= kBends) {
      const float a = 1.5707963f * static_cast<float>(i) / kBends;
      y = top + bend * (1 - std::cos(a));
      z = wallZ - bend + bend * std::sin(a);
    } else {
      y = top + bend + 3.5f * static_cast<float>(i - kBends);
      z = wallZ;
    }
    const Vec3 a = xf.Apply({-hx, y, z}), b = xf.Apply({hx, y, z});
    const float t = std::clamp((y - top) / 18.0f, 0.0f, 1.0f);
    Vec3 q[4] = {prevA, prevB, b, a};
    FaceWithNormal(q, 4, {0, 0, -1}, Mix(lowWall, Mul(v.color, 0.45f), t), kGround, false, false);
    prevA = a;
    prevB = b;
  }
  // The glow of the lamps behind the show models.
  GroundBlob(xf.Apply({0, 2.2f, wallZ - 0.1f}), xf.r * Vec3{6.5f, 0, 0}, xf.r * Vec3{0, 2.6f, 0},
             {90, 120, 190, 110}, Soft::kGlow, kDecal);
  // The spotlight's pool on the floor round the show point.
  GroundBlob(xf.Apply({0, top + 0.005f, 0.3f}), xf.r * Vec3{3.6f, 0, 0}, xf.r * Vec3{0, 0, 2.6f},
             {255, 240, 215, 70}, Soft::kGlow, kDecal);
  GroundBlob(xf.Apply({0, top + 0.005f, 0.3f}), xf.r * Vec3{1.9f, 0, 0}, xf.r * Vec3{0, 0, 1.4f},
             {255, 245, 230, 60}, Soft::kGlow, kDecal);
}

void Renderer::DrawReflections(engine::Scene&) {
  mirror_ = true;
  for (GameObject* o : bikes_)
    if (auto* v = o->GetComponent<engine::Visual>()) DrawObject(*o, *v, true, 0);
  for (GameObject* o : riders_)
    if (auto* v = o->GetComponent<engine::Visual>()) DrawObject(*o, *v, true, 0);
  mirror_ = false;
}

void Renderer::DrawStreaks(engine::Scene&) {
  const float k = std::clamp((camSpeed_ - kStreakFrom) / kStreakRamp, 0.0f, 1.0f);
  if (k <= 0 || showroom_) return;
  // Air streaks beside the strip, fixed to the world by cell so they stream
  // past at the bike's own speed; none of this touches the game's random numbers.
  constexpr float kCell = 4.0f, kAhead = 70.0f;
  const float len = std::clamp(camSpeed_ * kExposure * 2, 1.5f, 16.0f);
  const float camZ = view_.position.z;
  const int c0 = static_cast<int>(std::floor((camZ - 8) / kCell));
  const int c1 = static_cast<int>(std::floor((camZ + kAhead) / kCell));
  for (int c = c0; c <= c1; ++c)
    for (int side = 0; side < 2; ++side) {
      const std::uint32_t h = Mix32(static_cast<std::uint32_t>(c) * 2u + static_cast<std::uint32_t>(side) + 7919u);
      if ((h & 3) == 0) continue;
      const float sx = side ? 1.0f : -1.0f;
      const float x = sx * (5.6f + static_cast<float>((h >> 8) & 255) / 255.0f * 3.0f);
      const float y = 0.12f + static_cast<float>((h >> 16) & 255) / 255.0f * 1.7f;
      const float z = static_cast<float>(c) * kCell + static_cast<float>(h >> 24) / 255.0f * kCell;
      const float ahead = z - camZ;
      const float fade = std::clamp(1 - ahead / kAhead, 0.0f, 1.0f) * std::clamp((ahead + 8) / 8, 0.0f, 1.0f);
      if (fade <= 0) continue;
      const Vec3 a{x, y, z}, b{x, y, z + len};
      Vec3 across = Vec3::Cross({0, 0, 1}, view_.position - (a + b) * 0.5f);
      if (across.Length() < 1e-4f) continue;
      across = across.Normalized() * 0.018f;
      Vec3 q[4] = {a - across, a + across, b + across, b - across};
      Color col{235, 240, 250, static_cast<std::uint8_t>(90 * k * fade)};
      FaceWithNormal(q, 4, (view_.position - a).Normalized(), col, kSolid, false, false);
    }
}

bool Renderer::IsScenery(std::string_view k) {
  return k == "tree" || k == "building" || k == "stand" || k == "marker" || k == "billboard" ||
         k == "tree_post" || k == "ground";
}

void Renderer::Scenery(const GameObject& o, const engine::Visual& v, const Placement& xf,
                       SceneryPart part) {
  const Vec3 s = v.size;
  const std::string& k = v.kind;
  const bool model = part == kSceneryModel, extras = part == kSceneryExtras;
  if (k == "ground") {
    if (!model) return;
    // Bands across the field give a sense of speed.
    const float band = 30;
    float z0 = -s.z / 2, x = s.x / 2, top = s.y / 2;
    int n = std::max(1, static_cast<int>(s.z / band));
    float step = s.z / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      float a = z0 + step * static_cast<float>(i), b = a + step;
      Vec3 q[4] = {xf.Apply({-x, top, a}), xf.Apply({x, top, a}), xf.Apply({x, top, b}),
                   xf.Apply({-x, top, b})};
      FaceWithNormal(q, 4, {0, 1, 0}, Mul(v.color, (i & 1) ? 0.92f : 1.0f), kGround, false, true);
    }
    return;
  }
  if (k == "tree_post") {
    if (!model) return;
    Box(xf, {0, s.y / 2, 0}, s, v.color);
    // Housing plate behind the lamps, a foot, and the stage lights' bar on top.
    Box(xf, {0, s.y * 0.62f, 0.12f}, {s.x * 2.2f, s.y * 0.78f, 0.08f}, Mul(v.color, 1.3f));
    Box(xf, {0, 0.05f, 0}, {s.x * 3, 0.1f, s.x * 3}, Mul(v.color, 0.8f));
    Box(xf, {0, s.y * 1.02f, 0.05f}, {s.x * 3.2f, s.y * 0.05f, 0.12f}, Mul(v.color, 1.6f));
    return;
  }
  if (k == "marker") {
    float legH = 1.0f;
    Vec3 c{0, legH + s.y / 2, 0};
    if (model) {
      Color post{90, 90, 96, 255};
      Box(xf, {-s.x * 0.35f, legH / 2, 0}, {0.08f, legH, 0.08f}, post);
      Box(xf, {s.x * 0.35f, legH / 2, 0}, {0.08f, legH, 0.08f}, post);
      Box(xf, c, s, v.color);
    } else if (extras) {
      Color ink{20, 20, 30, 255};
      TextQuad(xf, {0, c.y, -s.z / 2}, s.x * 0.9f, s.y * 0.7f, v.label, ink, false);
      TextQuad(xf, {0, c.y, s.z / 2}, s.x * 0.9f, s.y * 0.7f, v.label, ink, true);
    }
    return;
  }
  if (k == "billboard") {
    std::uint32_t hsh = Hash(v.label);
    Color face = Mul(Palette(static_cast<int>(hsh % 7)), 1.0f);
    if (model) {
      // Origin at the board's centre; legs down to the ground.
      float leg = std::max(0.0f, xf.p.y / std::max(0.01f, xf.s.y) - s.y / 2);
      Color post{70, 70, 78, 255};
      for (float lx : {-s.x * 0.35f, s.x * 0.35f})
        Box(xf, {lx, -s.y / 2 - leg / 2, 0}, {0.25f, leg, 0.25f}, post);
      Box(xf, {}, {s.x + 0.3f, s.y + 0.3f, s.z}, Mul(v.color, 0.35f));
      Box(xf, {}, {s.x, s.y, s.z + 0.02f}, face);
    } else if (extras) {
      Color ink = (face.r + face.g + face.b > 500) ? Color{20, 20, 30, 255} : Color{255, 255, 255, 255};
      TextQuad(xf, {0, 0, -s.z / 2 - 0.02f}, s.x * 0.92f, s.y * 0.6f, v.label, ink, false);
      TextQuad(xf, {0, 0, s.z / 2 + 0.02f}, s.x * 0.92f, s.y * 0.6f, v.label, ink, true);
    }
    return;
  }
  if (k == "building") {
    if (model) {
      Box(xf, {}, s, v.color);
      Box(xf, {0, s.y / 2 + 0.25f, 0}, {s.x * 1.02f, 0.5f, s.z * 1.02f}, Mul(v.color, 0.6f));
    } else if (part == kSceneryNear) {
      // Windows on the long sides; a few catch the low sun.
      std::uint32_t hsh = Hash(o.name, static_cast<std::uint32_t>(std::lround(xf.p.z)));
      int cols = std::max(1, static_cast<int>(s.z / 4)), rows = std::max(1, static_cast<int>(s.y / 4));
      for (float side : {-1.0f, 1.0f})
        for (int r = 0; r < rows; ++r)
          for (int c = 0; c < cols; ++c) {
            const std::uint32_t wh = Mix32(hsh + static_cast<std::uint32_t>(r * 131 + c * 7) +
                                           (side > 0 ? 977u : 0u));
            Color glass = (wh & 7) == 0 ? Color{230, 200, 140, 255}
                          : (wh & 1)    ? Color{60, 80, 110, 255}
                                        : Color{90, 110, 140, 255};
            float zc = -s.z / 2 + (static_cast<float>(c) + 0.5f) * s.z / static_cast<float>(cols);
            float yc = -s.y / 2 + (static_cast<float>(r) + 0.6f) * s.y / static_cast<float>(rows);
            float x = side * (s.x / 2 + 0.03f);
            Vec3 q[4] = {xf.Apply({x, yc - 0.8f, zc - 0.9f}), xf.Apply({x, yc + 0.8f, zc - 0.9f}),
                         xf.Apply({x, yc + 0.8f, zc + 0.9f}), xf.Apply({x, yc - 0.8f, zc + 0.9f})};
            Vec3 n = (xf.r * Vec3{side, 0, 0}).Normalized();
            FaceWithNormal(q, 4, n, glass, kSolid, true, (wh & 7) != 0, -0.3f);
          }
    }
    return;
  }
  if (k == "tree") {
    // Origin at the tree's middle.
    float h = s.y;
    if (model) {
      Beam(xf, {0, -h / 2, 0}, {0, -h / 2 + h * 0.35f, 0}, s.x * 0.15f, s.x * 0.15f, {100, 70, 40, 255});
      Cone(xf, {0, -h / 2 + h * 0.25f, 0}, s.x * 0.5f, h * 0.5f, 6, v.color);
      Cone(xf, {0, -h / 2 + h * 0.5f, 0}, s.x * 0.38f, h * 0.5f, 6, Mul(v.color, 1.15f));
    } else if (extras) {
      // A soft shadow at the foot; the long one thrown by the sun only near the camera.
      const float dist = Vec3::Distance(xf.p, view_.position);
      if (dist < 140)
        ShadowUnder(xf.Apply({0, -h / 2, 0}), {0, 0, 1}, s.x * 0.55f, s.x * 0.55f, dist < 70 ? h * 0.8f : 0);
    }
    return;
  }
  if (k == "stand") {
    if (!model) return;
    // Tiers rising away from the strip (front = local +z), a crowd on each.
    const int tiers = 3;
    float depth = s.z / tiers;
    for (int i = 0; i < tiers; ++i) {
      float hgt = s.y * static_cast<float>(i + 1) / tiers;
      float zc = s.z / 2 - depth * (static_cast<float>(i) + 0.5f);
      Box(xf, {0, -s.y / 2 + hgt / 2, zc}, {s.x, hgt, depth}, Mul(v.color, 1.0f - 0.08f * i));
      int people = static_cast<int>(s.x / 1.1f);
      for (int p = 0; p < people; ++p) {
        std::uint32_t hsh = Hash(o.name, static_cast<std::uint32_t>(p * 31 + i * 7 + 1));
        float px = -s.x / 2 + (static_cast<float>(p) + 0.5f) * s.x / static_cast<float>(people);
        Box(xf, {px, -s.y / 2 + hgt + 0.35f, zc}, {0.5f, 0.7f, 0.4f}, Palette(static_cast<int>(hsh % 9)));
      }
    }
    Box(xf, {0, s.y / 2 + 2.2f, -s.z / 2 + 0.2f}, {s.x, 0.2f, 0.2f}, {60, 60, 70, 255});
    Box(xf, {0, s.y / 2 + 2.3f, 0}, {s.x, 0.1f, s.z}, {200, 40, 40, 255});
    return;
  }
}

const Renderer::StillModel* Renderer::StillOf(const GameObject& o, const engine::Visual& v,
                                              const Placement& xf) {
  if (!stillsOn_ || mirror_ || hull_) return nullptr;
  auto it = stills_.find(&o);
  if (it == stills_.end()) return nullptr;  // not there when the scene was: drawn afresh
  StillModel& m = it->second;
  // The stand's crowd follows its name, the board's face its label.
  const std::uint32_t key = v.kind == "stand" ? Hash(o.name) : v.kind == "billboard" ? Hash(v.label) : 0;
  const bool same = m.xf.p == xf.p && m.xf.r.x == xf.r.x && m.xf.r.y == xf.r.y &&
                    m.xf.r.z == xf.r.z && m.xf.r.w == xf.r.w && m.xf.s == xf.s &&
                    m.size == v.size && m.color == v.color && m.key == key;
  if (m.made && same) return &m;
  constexpr int kMovesKept = 2;
  if (m.changes > kMovesKept) return nullptr;
  if (m.made) {
    ++m.changes;
    ++stillStats_.remade;
  }
  m = {xf, v.size, v.color, key, static_cast<std::uint32_t>(stillFaces_.size()), 0, 0, m.changes,
       false};
  const size_t points = stillPoints_.size();
  keeping_ = true;
  keptTooMany_ = false;
  Scenery(o, v, xf, kSceneryModel);
  const auto model = static_cast<std::uint32_t>(stillFaces_.size()) - m.first;
  Scenery(o, v, xf, kSceneryNear);
  keeping_ = false;
  if (keptTooMany_) {
    stillFaces_.resize(m.first);
    stillPoints_.resize(points);
    m.changes = kMovesKept + 1;  // no room: drawn afresh from now on
    return nullptr;
  }
  m.model = model;
  m.near = static_cast<std::uint32_t>(stillFaces_.size()) - m.first - model;
  m.made = true;
  return &m;
}

void Renderer::DrawObject(GameObject& o, const engine::Visual& v, bool shown, double) {
  Placement xf = DrawnPlacement(o);
  const Vec3 s = v.size;
  const std::string& k = v.kind;

  // Far or off-screen objects cost nothing.
  if (k != "ground" && k != "strip" && k != "showroom") {
    float radius = 0.5f * std::max({s.x * xf.s.x, s.y * xf.s.y, s.z * xf.s.z, 1.0f}) * 2.0f;
    Vec3 c = view_.ToCamera(xf.p);
    if (c.z + radius < view_.nearZ || c.z - radius > view_.farZ) return;
    float lim = (c.z + radius) / view_.focal;
    if (std::fabs(c.x) - radius > lim * view_.cx * 1.2f + radius ||
        std::fabs(c.y) - radius > lim * view_.cy * 1.4f + radius * 2 + (mirror_ ? 4 : 0))
      return;
  }

  if (IsScenery(k)) {
    // Within reach of the camera a building shows its windows.
    const bool near = k == "building" && Vec3::Distance(xf.p, view_.position) < 220;
    if (const StillModel* m = StillOf(o, v, xf)) {
      DrawStill(*m, near);
    } else {
      Scenery(o, v, xf, kSceneryModel);
      if (near) Scenery(o, v, xf, kSceneryNear);
    }
    Scenery(o, v, xf, kSceneryExtras);
    return;
  }
  if (k == "showroom") return DrawShowroom(xf, v);
  if (k == "strip") return DrawStrip(xf, v);
  if (k == "line") {
    float x = s.x / 2, z = s.z / 2, top = s.y / 2 + 0.005f;
    Vec3 q[4] = {xf.Apply({-x, top, -z}), xf.Apply({x, top, -z}), xf.Apply({x, top, z}),
                 xf.Apply({-x, top, z})};
    FaceWithNormal(q, 4, {0, 1, 0}, v.color, kPaint, false, true);
    if (v.variant == 1) {
      // The start line: every launch has left its rubber, black from the
      // burnout behind the line and fading over the first tens of metres.
      for (float lane : {-x * 0.45f, x * 0.45f})
        for (int streak = 0; streak < 3; ++streak) {
          const float off = lane + (static_cast<float>(streak) - 1) * 0.32f;
          const float w = streak == 1 ? 0.2f : 0.12f;
          constexpr int kPieces = 7;
          for (int piece = 0; piece < kPieces; ++piece) {
            const float z0 = -4 + 6.0f * static_cast<float>(piece), z1 = z0 + 6;
            const float fade = 1 - static_cast<float>(piece) / kPieces;
            Vec3 r[4] = {
                xf.Apply({off - w, top - 0.002f, z0}), xf.Apply({off + w, top - 0.002f, z0}),
                xf.Apply({off + w, top - 0.002f, z1}), xf.Apply({off - w, top - 0.002f, z1})};
            FaceWithNormal(r, 4, {0, 1, 0},
                           {14, 14, 16, static_cast<std::uint8_t>((streak == 1 ? 150 : 90) * fade)},
                           kDecal, false, true);
          }
        }
    }
    return;
  }
  if (k == "bike") return DrawBike(xf, v, o);
  if (k == "rider") return DrawRider(xf, v, o);
  if (k == "wheel") {
    // A bike draws its own wheels (turned by these objects); a loose wheel draws itself.
    if (model_kit::IsKind(o.parent(), "bike")) return;
    Placement axle = xf;
    axle.s = {1, 1, 1};
    DrawWheel(axle, s.y * 0.5f * xf.s.y, s.x * xf.s.x, 0, {40, 40, 46, 255}, 0);
    return;
  }
  if (k == "lamp") return DrawLamp(xf, v, shown);
  if (k == "exhaust") {
    // Only a flame glows; grey exhaust is all smoke.
    const Color c = v.color;
    if (c.r > c.b + 60) {
      Color g = c;
      g.a = 150;
      Glow(xf.p, std::max(0.06f, s.x * xf.s.x), g, Soft::kGlow, -0.3f);
    }
    return;
  }
  // "box" and anything not known yet.
  Box(xf, {}, s, v.color);
}

}  // namespace render

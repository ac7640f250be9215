// The bikes: one shape per class, built for the scene's bike box (about 2
// long and 1.2 high, origin on the ground between the wheels, front towards
// +z). The open class is a sport bike (full fairing, clip-ons, raised tail),
// the original class a naked classic (round headlight, exposed finned engine,
// flat seat, wire wheels), the two-stroke a small bike whose expansion chamber
// swells under the engine. The wheels are the bike's own, turned by the wheel
// objects the race hangs under it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/game_object.h"
#include "engine/visual.h"
#include "render/model_kit.h"
#include "render/renderer.h"
#include "render/rider_pose.h"

namespace render {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using model_kit::Palette;

namespace {

constexpr Color kTyre{26, 26, 28, 255};
constexpr Color kBlack{22, 22, 25, 255};
constexpr Color kDark{48, 48, 54, 255};
constexpr Color kAlloy{150, 152, 160, 255};
constexpr Color kChrome{200, 204, 212, 255};
constexpr Color kSteel{120, 120, 126, 255};
constexpr Color kDiscSteel{176, 178, 184, 255};
constexpr Color kLamp{255, 250, 220, 255};
constexpr Color kTailLamp{255, 35, 30, 255};
constexpr Color kScreen{120, 150, 185, 160};
constexpr Color kPlate{232, 232, 222, 255};

// The wheel's spin in degrees, from the wheel object's turn about its own x.
float SpinOf(const GameObject& w) {
  const engine::Quat q = w.transform().localRotation;
  return 2 * std::atan2(q.x, q.w) * 57.29578f;
}

}  // namespace

void Renderer::DrawWheel(const Placement& axle, float r, float w, int cls, Color paint, float spin,
                         bool blurred, bool front, int variant) {
  const Vec3 centre = axle.Apply({});
  const int sides = SidesFor(centre, r * std::max(axle.s.y, axle.s.z), 10, 36);
  const bool detail = sides >= 14;
  // The tyre: a rounded ring, tread in the middle, shoulders either side.
  const float hw = w * 0.5f;
  const Vec2 profile[4] = {{-hw, r * 0.9f}, {-hw * 0.55f, r}, {hw * 0.55f, r}, {hw, r * 0.9f}};
  Vec3 ring[4][Canvas::kMaxPoints / 2];
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    for (int k = 0; k < 4; ++k)
      ring[k][i] = axle.Apply({profile[k].x, std::cos(a) * profile[k].y, std::sin(a) * profile[k].y});
  }
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    for (int k = 0; k < 3; ++k) {
      Vec3 q[4] = {ring[k][i], ring[k][j], ring[k + 1][j], ring[k + 1][i]};
      Face(q, 4, centre, k == 1 ? kTyre : Mul(kTyre, 1.25f));
    }
  }
  // Each side: the sidewall, then the rim and what is inside it, each a little
  // proud of the last so it draws on top.
  // Cast rims in the paint, in black or in bronze, by the bike.
  const Color castRim = (variant % 3 + 3) % 3 == 1   ? Color{34, 34, 38, 255}
                        : (variant % 3 + 3) % 3 == 2 ? Color{196, 150, 70, 255}
                                                     : Mix(paint, kBlack, 0.2f);
  const Color rim = cls == 1 ? kChrome : cls == 2 ? Color{235, 235, 238, 255} : castRim;
  const Color spokeCol = cls == 1 ? kChrome : rim;
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 axis{side, 0, 0};
    auto at = [&](float out) { return Vec3{side * (hw + out), 0, 0}; };
    Disc(axle, at(0), r * 0.9f, Mul(kTyre, 1.1f), axis, 0, sides);
    Disc(axle, at(0.004f), r * 0.74f, rim, axis, -0.004f, sides);
    if (!detail) continue;
    Disc(axle, at(0.006f), r * 0.68f, kDark, axis, -0.008f, sides);
    const float spinRad = (spin * side) * 3.14159265f / 180.0f;
    if (blurred) {
      // Spokes too fast to see: a haze of their colour.
      Color haze = spokeCol;
      haze.a = 110;
      Disc(axle, at(0.008f), r * 0.66f, haze, axis, -0.012f, sides);
    } else {
      // Cast wheels of three, five or six spokes by the bike; wire wheels on the classic.
      static constexpr int kCast[3] = {5, 3, 6};
      const int spokes = cls == 1 ? 18 : kCast[((variant % 3) + 3 + (cls == 2 ? 1 : 0)) % 3];
      const float thick = cls == 1 ? 0.006f : cls == 2 ? 0.03f : 0.022f;
      for (int s = 0; s < spokes; ++s) {
        const float a = spinRad + 6.2831853f * static_cast<float>(s) / static_cast<float>(spokes);
        const float ca = std::cos(a), sa = std::sin(a);
        // Wire spokes cross from the hub's edge; cast ones run straight out.
        const float b = cls == 1 ? a + ((s & 1) ? 0.35f : -0.35f) : a;
        const float cb = std::cos(b), sb = std::sin(b);
        const float r0 = cls == 1 ? r * 0.12f : r * 0.14f, r1 = r * 0.68f;
        const float tx = -sa * thick, ty = ca * thick;
        const float bx = -sb * thick, by = cb * thick;
        const float x = side * (hw + 0.01f);
        Vec3 q[4] = {axle.Apply({x, ca * r0 + tx, sa * r0 + ty}), axle.Apply({x, cb * r1 + bx, sb * r1 + by}),
                     axle.Apply({x, cb * r1 - bx, sb * r1 - by}), axle.Apply({x, ca * r0 - tx, sa * r0 - ty})};
        FaceWithNormal(q, 4, (axle.r * axis).Normalized(), spokeCol, kSolid, true, true, -0.014f);
      }
    }
    // The brake disc (both sides at the front, the left at the back) and the hub.
    if (front || side < 0) {
      Disc(axle, at(0.014f), r * 0.5f, kDiscSteel, axis, -0.018f, sides);
      for (int hole = 0; hole < 8; ++hole) {
        const float a = spinRad + 0.785398f * static_cast<float>(hole);
        Disc(axle, at(0.016f) + Vec3{0, std::cos(a) * r * 0.4f, std::sin(a) * r * 0.4f}, r * 0.035f,
             kSteel, axis, -0.02f, 6);
      }
      Disc(axle, at(0.018f), r * 0.26f, cls == 0 ? Mix(paint, kDark, 0.3f) : kAlloy, axis, -0.022f,
           std::max(8, sides / 2));
    }
    Disc(axle, at(0.02f), r * 0.11f, kAlloy, axis, -0.026f, 8);
  }
}

void Renderer::RearLights(const Placement& m, Vec3 at, float halfWidth, float r) {
  // A tail lamp (or a bar of them), glowing on the strip so it reads from far behind.
  if (halfWidth > 0) {
    Box(m, at + Vec3{0, 0, 0.004f}, {halfWidth * 2, r * 1.1f, 0.02f}, kTailLamp, {}, false);
  } else {
    Disc(m, at, r, kTailLamp, {0, 0, -1}, -0.01f, 10, false);
  }
  if (!showroom_)
    Glow(m.Apply(at + Vec3{0, 0, -0.03f}), (halfWidth + r) * 2.2f * m.s.y, {255, 40, 30, 110});
}

void Renderer::SideText(const Placement& m, Vec3 at, float w, float h, const char* text, Color c,
                        float side) {
  // A text quad turned to face out of the bike's flank.
  Placement flank = m;
  flank.p = m.Apply(at);
  flank.r = m.r * Quat::Euler(0, side > 0 ? -90.0f : 90.0f, 0);
  TextQuad(flank, {0, 0, 0}, w, h, text, c, false);
}

void Renderer::Plate(const Placement& m, Vec3 at, int variant, float size) {
  const float w = 0.2f * size, h = 0.13f * size;
  Box(m, at, {w, h, 0.012f}, kPlate);
  char number[4];
  std::snprintf(number, sizeof number, "%02d", ((variant % 100) + 100) % 100 + 1);
  TextQuad(m, at + Vec3{0, 0, -0.006f}, w * 0.8f, h * 0.75f, number, {24, 24, 30, 255}, false);
}

void Renderer::DrawBike(const Placement& xf, const engine::Visual& v, GameObject& o) {
  Placement m = xf;
  m.s = Vec3::Scale(xf.s, {v.size.x / 0.8f, v.size.y / 1.2f, v.size.z / 2.0f});
  const Color paint = v.color == model_kit::kDefaultColor
                          ? Palette(std::int64_t{v.variant} + std::int64_t{v.shade} * 3)
                          : v.color;
  // Stripes and panels: lighter than the paint, or darker on a light paint.
  const bool light = paint.r + paint.g + paint.b > 600;
  const Color paint2 =
      light ? Mix(paint, {30, 40, 90, 255}, 0.7f) : Mix(paint, {255, 255, 255, 255}, 0.55f);
  const int cls = v.shade >= 0 && v.shade <= 2 ? v.shade : 0;
  const BikeShape shape = BikeShapeOf(cls);
  const float R = shape.wheelR, fz = shape.frontZ, rz = shape.rearZ;
  // The bike's own numbers within its class: power makes the engine, the
  // pipes and the rear tyre bigger, top speed the fairing longer and lower.
  const float pw = std::clamp(v.power, 0.0f, 1.0f), ts = std::clamp(v.topSpeed, 0.0f, 1.0f);
  // Neighbours in the garage also differ in their paint's pattern.
  const int pattern = ((v.variant % 3) + 3) % 3;
  const float rearW = shape.tyreW * (cls == 0 ? 1.2f + 0.55f * pw : 1.05f + 0.35f * pw);

  // Its shadow, and its wheels turned by the race's wheel objects (show bikes stand still).
  const Vec3 fwd = m.r * Vec3{0, 0, 1};
  ShadowUnder(m.Apply({0, 0, (fz + rz) * 0.5f}), fwd, (fz - rz) * 0.5f + R, 0.34f * m.s.x, 1.7f);
  float spinF = 0, spinR = 0;
  for (GameObject* c : o.children())
    if (c->alive() && model_kit::IsKind(c, "wheel"))
      (c->transform().localPosition.z > 0 ? spinF : spinR) = SpinOf(*c);
  auto motion = bikeMotion_.find(&o);
  // Past about 25 degrees a frame at 60 frames a second the spokes would strobe.
  const bool blur = motion != bikeMotion_.end() && motion->second.speed * 100 / 60 > 25;
  for (int i = 0; i < 2; ++i) {
    Placement axle = m;
    axle.p = m.Apply({0, R, i == 0 ? fz : rz});
    DrawWheel(axle, R, i == 0 ? shape.tyreW : rearW, cls, paint, i == 0 ? spinF : spinR, blur,
              i == 0, v.variant);
  }

  const Vec3 axleF{0, R, fz}, axleR{0, R, rz};
  const RiderFit& fit = shape.fit;
  // In the showroom a warm light rims the bike's edges: the hero of the screen.
  struct RimWhile {
    Renderer& r;
    bool on;
    ~RimWhile() {
      if (on) r.SetRim(0, {});
    }
  } rim{*this, showroom_ && !mirror_};
  if (rim.on) SetRim(0.4f, {255, 232, 200, 255});

  if (cls == 0) {
    // ---- open class: a sport bike -------------------------------------------
    const Vec3 steer{0, 0.95f, 0.5f};
    // Upside-down fork, gold legs into black tubes.
    for (float sx : {-1.0f, 1.0f}) {
      const Vec3 low = axleF + Vec3{sx * 0.085f, 0, 0}, high = steer + Vec3{sx * 0.085f, 0, 0};
      const Vec3 mid = low + (high - low) * 0.45f;
      Tube(m, low, mid, 0.026f, 0.028f, 8, {60, 60, 66, 255});
      Tube(m, mid, high, 0.034f, 0.034f, 8, {200, 160, 60, 255});
    }
    // Twin-spar frame and swingarm.
    for (float sx : {-1.0f, 1.0f}) {
      Beam(m, {sx * 0.13f, 0.9f, 0.46f}, {sx * 0.13f, 0.56f, -0.14f}, 0.04f, 0.12f, kAlloy);
      Beam(m, {sx * 0.11f, 0.5f, -0.12f}, axleR + Vec3{sx * 0.09f, 0, 0}, 0.04f, 0.09f, kAlloy);
    }
    Box(m, {0, 0.42f, 0.04f}, {0.3f + 0.06f * pw, 0.3f + 0.04f * pw, 0.46f},
        kDark);  // under the fairing
    // Tank, seat and the raised tail.
    const Vec2 tank[] = {{0.46f, 0.97f}, {0.24f, 1.03f}, {-0.04f, 0.97f}, {-0.06f, 0.8f}, {0.36f, 0.78f}};
    const float tankW[] = {0.13f, 0.17f, 0.15f, 0.13f, 0.15f};
    Slab(m, tank, 5, 0, paint, 0, tankW);
    // The seat narrows to the tank, between the rider's thighs.
    const Vec2 seat[] = {{-0.05f, 0.93f}, {-0.46f, 0.9f}, {-0.48f, 0.85f}, {-0.04f, 0.86f}};
    const float seatW[] = {0.06f, 0.12f, 0.12f, 0.06f};
    Slab(m, seat, 4, 0, kBlack, 0, seatW);
    // The faster the bike, the higher its tail kicks up.
    const float kick = 0.05f * ts;
    const Vec2 tail[] = {{-0.38f, 0.9f},
                         {-0.97f, 1.05f + kick},
                         {-1.02f, 1.0f + kick},
                         {-0.72f, 0.8f},
                         {-0.34f, 0.78f}};
    const float tailW[] = {0.13f, 0.07f, 0.06f, 0.09f, 0.12f};
    Slab(m, tail, 5, 0, paint, 0, tailW);
    if (pattern != 2) {
      const Vec2 stripe[] = {
          {-0.5f, 0.95f}, {-0.94f, 1.045f + kick}, {-0.95f, 1.03f + kick}, {-0.5f, 0.925f}};
      const float stripeW[] = {0.122f, 0.072f, 0.072f, 0.122f};
      Slab(m, stripe, 4, 0, paint2, 0, stripeW);
    }
    RearLights(m, {0, 1.02f + kick, -1.01f}, 0.11f, 0.035f);
    // Number plate on its hanger under the tail, where the chase camera looks.
    Beam(m, {0, 0.82f, -0.85f}, {0, 0.7f, -0.95f}, 0.03f, 0.02f, kBlack);
    Plate(m, {0, 0.66f, -0.96f}, v.variant);
    // The full fairing: nose, flanks and belly pan, narrowing to the nose.
    // A faster bike's nose reaches further and lower, under a taller screen.
    const float nose = 0.06f * ts, low = 0.04f * ts;
    const Vec2 fairing[] = {{1.02f + nose, 0.76f - low},
                            {0.9f + nose, 0.95f - low},
                            {0.66f, 1.0f},
                            {0.5f, 0.86f},
                            {0.14f, 0.34f},
                            {0.44f, 0.26f},
                            {0.84f + nose, 0.46f}};
    const float fairW[] = {0.06f, 0.12f, 0.17f, 0.2f, 0.19f, 0.16f, 0.12f};
    Slab(m, fairing, 7, 0, paint, 0, fairW);
    if (pattern == 2) {
      // Two-tone: the lower fairing and belly pan dark.
      const Vec2 lower[] = {{0.8f + nose, 0.5f}, {0.46f, 0.52f}, {0.14f, 0.34f}, {0.44f, 0.26f}};
      const float lowerW[] = {0.125f, 0.175f, 0.195f, 0.165f};
      Slab(m, lower, 4, 0, Mix(paint, kBlack, 0.7f), 0, lowerW);
    } else if (pattern == 1) {
      const Vec2 panel[] = {{0.84f, 0.62f}, {0.7f, 0.74f}, {0.3f, 0.45f}, {0.42f, 0.36f}};
      const float panelW[] = {0.14f, 0.17f, 0.196f, 0.18f};
      Slab(m, panel, 4, 0, paint2, 0, panelW);
    } else {
      // A racing roundel with the bike's number on each flank.
      for (float sx : {-1.0f, 1.0f}) {
        Disc(m, {sx * 0.186f, 0.6f, 0.6f}, 0.11f, kPlate, {sx, 0, 0.25f}, -0.01f, 14);
        char number[4];
        std::snprintf(number, sizeof number, "%d", ((v.variant % 100) + 100) % 100 + 1);
        SideText(m, {sx * 0.2f, 0.6f, 0.6f}, 0.14f, 0.1f, number, {24, 24, 30, 255}, sx);
      }
    }
    // Smoked screen and twin headlights in the nose.
    const Vec2 screen[] = {{0.87f + nose, 0.98f - low},
                           {0.64f, 1.14f + 0.04f * ts},
                           {0.52f, 1.11f + 0.04f * ts},
                           {0.6f, 0.99f}};
    Slab(m, screen, 4, 0.11f, kScreen);
    // A rounded nose cone carrying the twin lamps.
    Ball(m, {0, 0.8f - low, 0.93f + nose}, {0.1f, 0.11f, 0.12f}, paint, {}, 12, 6);
    for (float sx : {-1.0f, 1.0f})
      Disc(m, {sx * 0.045f, 0.82f - low, 1.045f + nose}, 0.033f, kLamp, {sx * 0.3f, 0.1f, 1},
           -0.01f, 10, false);
    // Clip-ons under the top clamp, mirrors on the fairing.
    for (float sx : {-1.0f, 1.0f}) {
      Tube(m, {sx * 0.09f, 0.92f, 0.49f}, {sx * 0.22f, fit.grip.y, fit.grip.z + 0.02f}, 0.016f, 0.016f,
           6, kBlack);
      Tube(m, {sx * 0.22f, fit.grip.y, fit.grip.z + 0.02f}, {sx * 0.33f, fit.grip.y - 0.01f, fit.grip.z - 0.01f},
           0.024f, 0.024f, 6, kDark);
      Beam(m, {sx * 0.17f, 1.0f, 0.62f}, {sx * 0.25f, 1.06f, 0.6f}, 0.015f, 0.015f, kBlack);
      Box(m, {sx * 0.27f, 1.07f, 0.6f}, {0.08f, 0.045f, 0.02f}, kBlack);
    }
    // Front mudguard hugging the tyre; rear hugger.
    Band(m, axleF, R + 0.025f, 25, 125, 0.07f, paint, 6);
    Band(m, axleR, R + 0.02f, 60, 120, 0.07f, kBlack, 3);
    // Side-mounted silencer ending where the exhaust smoke comes from; the
    // most powerful bikes carry a second one on the left.
    const float can = 0.06f + 0.025f * pw;
    if (pw < 0.55f) {
      Tube(m, {0.1f, 0.3f, 0.15f}, {0.16f, 0.3f, -0.3f}, 0.03f, 0.03f, 7, kSteel, false);
      Tube(m, {0.16f, 0.3f, -0.3f}, {0.19f, 0.38f, -0.5f}, 0.03f, 0.045f, 7, kSteel, false);
      Tube(m, {0.19f, 0.38f, -0.5f}, {0.22f, 0.45f, -0.93f}, can + 0.01f, can, 10,
           {70, 72, 80, 255});
      Disc(m, {0.22f, 0.45f, -0.935f}, can * 0.55f, kBlack, {0.05f, 0.1f, -1}, -0.01f, 8);
    } else {
      // The strongest carry twin cans high under the tail, racer style.
      Tube(m, {0.08f, 0.3f, 0.15f}, {0.1f, 0.42f, -0.42f}, 0.032f, 0.036f, 7, kSteel, false);
      for (float sx : {-1.0f, 1.0f}) {
        Tube(m, {sx * 0.09f, 0.68f, -0.52f}, {sx * 0.1f, 0.82f, -0.96f}, can, can * 0.9f, 10,
             {70, 72, 80, 255});
        Disc(m, {sx * 0.1f, 0.82f, -0.965f}, can * 0.55f, kBlack, {0, 0.3f, -1}, -0.01f, 8);
      }
      Tube(m, {0.1f, 0.42f, -0.42f}, {0, 0.68f, -0.54f}, 0.036f, 0.04f, 7, kSteel, false);
    }
    // Footpegs and the rearsets.
    for (float sx : {-1.0f, 1.0f})
      Tube(m, Vec3{sx * 0.12f, fit.peg.y, fit.peg.z},
           Vec3{sx * (fit.peg.x + 0.05f), fit.peg.y, fit.peg.z}, 0.015f, 0.015f, 5, kAlloy);
  } else if (cls == 1) {
    // ---- original class: a naked classic ------------------------------------
    const Vec3 steer{0, 1.02f, 0.5f};
    for (float sx : {-1.0f, 1.0f}) {
      const Vec3 low = axleF + Vec3{sx * 0.09f, 0, 0}, high = steer + Vec3{sx * 0.09f, 0, 0};
      Tube(m, low, low + (high - low) * 0.5f, 0.034f, 0.034f, 8, kAlloy);
      Tube(m, low + (high - low) * 0.5f, high, 0.027f, 0.027f, 8, kChrome);
    }
    // Round headlight in a chrome shell, two round clocks above it.
    Tube(m, {0, 0.96f, 0.6f}, {0, 0.96f, 0.7f}, 0.1f, 0.115f, 16, kChrome);
    Disc(m, {0, 0.96f, 0.705f}, 0.1f, kLamp, {0, 0, 1}, -0.01f, 18, false);
    for (float sx : {-1.0f, 1.0f}) {
      Tube(m, {sx * 0.07f, 1.1f, 0.52f}, {sx * 0.07f, 1.12f, 0.56f}, 0.045f, 0.045f, 10, kChrome);
      Disc(m, {sx * 0.07f, 1.125f, 0.565f}, 0.038f, {235, 235, 225, 255}, {0, 0.3f, 1}, -0.01f, 10, false);
    }
    // Wide, raised bars.
    for (float sx : {-1.0f, 1.0f}) {
      Tube(m, {0, 1.06f, 0.5f}, {sx * 0.2f, 1.1f, 0.45f}, 0.016f, 0.016f, 6, kChrome, false);
      Tube(m, {sx * 0.2f, 1.1f, 0.45f}, {sx * 0.3f, fit.grip.y, fit.grip.z + 0.02f}, 0.016f, 0.016f, 6,
           kChrome, false);
      Tube(m, {sx * 0.3f, fit.grip.y, fit.grip.z + 0.02f}, {sx * 0.4f, fit.grip.y, fit.grip.z - 0.02f},
           0.024f, 0.024f, 6, kBlack);
    }
    // Double-cradle tube frame round the engine.
    for (float sx : {-1.0f, 1.0f}) {
      const Vec3 head{sx * 0.04f, 1.0f, 0.48f}, down{sx * 0.1f, 0.3f, 0.34f};
      const Vec3 under{sx * 0.1f, 0.22f, -0.12f}, pivot{sx * 0.1f, 0.52f, -0.18f};
      Tube(m, head, down, 0.022f, 0.022f, 6, kBlack, false);
      Tube(m, down, under, 0.022f, 0.022f, 6, kBlack, false);
      Tube(m, under, pivot, 0.022f, 0.022f, 6, kBlack, false);
      Tube(m, head, {sx * 0.09f, 0.86f, -0.3f}, 0.022f, 0.022f, 6, kBlack, false);
      Tube(m, {sx * 0.09f, 0.86f, -0.3f}, {sx * 0.09f, 0.84f, -0.78f}, 0.02f, 0.02f, 6, kBlack, false);
      Beam(m, pivot, axleR + Vec3{sx * 0.1f, 0, 0}, 0.035f, 0.06f, kBlack);
      // Twin shocks with coloured springs.
      Tube(m, axleR + Vec3{sx * 0.13f, 0.06f, 0.05f}, {sx * 0.12f, 0.82f, -0.48f}, 0.032f, 0.032f, 8,
           paint2);
      Tube(m, {sx * 0.12f, 0.6f, -0.54f}, {sx * 0.12f, 0.82f, -0.48f}, 0.038f, 0.038f, 8, kChrome);
    }
    // The engine in plain sight: crankcase, finned cylinders leaning forward, side covers.
    Box(m, {0, 0.36f, 0.05f}, {0.34f, 0.22f, 0.44f}, kAlloy);
    const Quat tilt = Quat::Euler(-18, 0, 0);
    // More power, more fins: a taller barrel.
    const int fins = 4 + static_cast<int>(std::lround(3 * pw));
    for (int f = 0; f < fins; ++f) {
      const float y = 0.5f + 0.045f * static_cast<float>(f);
      Box(m, Vec3{0, y, 0.2f + 0.016f * static_cast<float>(f)},
          {f == fins - 1 ? 0.26f : 0.32f, 0.02f, 0.24f},
          f == fins - 1 ? kDark : Color{168, 170, 176, 255}, tilt);
    }
    Box(m, {0, 0.6f, 0.2f}, {0.24f, 0.24f, 0.18f}, kSteel, tilt);
    for (float sx : {-1.0f, 1.0f}) Disc(m, {sx * 0.175f, 0.37f, 0.02f}, 0.09f, kChrome, {sx, 0, 0}, -0.01f, 14);
    // Teardrop tank with a stripe, long flat seat, short fender, round tail light.
    Ball(m, {0, 0.98f, 0.22f}, {0.16f, 0.12f, 0.3f}, paint, Quat::Euler(6, 0, 0), 12, 6);
    if (pattern == 0) {
      Ball(m, {0, 1.0f, 0.2f}, {0.162f, 0.03f, 0.26f}, paint2, Quat::Euler(6, 0, 0), 12, 3);
    } else if (pattern == 1) {
      Ball(m, {0, 1.0f, 0.22f}, {0.04f, 0.123f, 0.302f}, paint2, Quat::Euler(6, 0, 0), 8, 4);
    } else {
      Ball(m, {0, 0.93f, 0.22f}, {0.163f, 0.07f, 0.302f}, Mix(paint, kBlack, 0.6f),
           Quat::Euler(6, 0, 0), 12, 3);
    }
    if (ts >= 0.5f) {
      // The faster classics wear a small cowl round the headlight.
      const Vec2 cowl[] = {{0.78f, 0.86f}, {0.74f, 1.1f}, {0.6f, 1.18f}, {0.56f, 0.86f}};
      const float cowlW[] = {0.1f, 0.12f, 0.1f, 0.13f};
      Slab(m, cowl, 4, 0, paint, 0, cowlW);
      Disc(m, {0, 0.96f, 0.785f}, 0.085f, kLamp, {0, 0, 1}, -0.012f, 16, false);
    }
    const Vec2 seat[] = {{0.02f, 0.93f}, {-0.74f, 0.93f}, {-0.76f, 0.86f}, {0.0f, 0.85f}};
    const float seatW[] = {0.07f, 0.14f, 0.14f, 0.07f};
    Slab(m, seat, 4, 0, kBlack, 0, seatW);
    const Vec2 piping[] = {{0.0f, 0.865f}, {-0.75f, 0.875f}, {-0.75f, 0.86f}, {0.0f, 0.85f}};
    const float pipingW[] = {0.072f, 0.142f, 0.142f, 0.072f};
    Slab(m, piping, 4, 0, kChrome, 0, pipingW);
    const Vec2 panel[] = {{-0.15f, 0.84f}, {-0.5f, 0.84f}, {-0.45f, 0.6f}, {-0.2f, 0.6f}};
    Slab(m, panel, 4, 0.12f, paint);
    Band(m, axleR, R + 0.04f, 70, 175, 0.08f, kChrome, 6);
    Band(m, axleF, R + 0.035f, 35, 120, 0.075f, kChrome, 5);
    Tube(m, {0, 0.78f, -1.0f}, {0, 0.78f, -1.04f}, 0.05f, 0.05f, 10, kChrome);
    RearLights(m, {0, 0.78f, -1.045f}, 0, 0.045f);
    Plate(m, {0, 0.63f, -1.0f}, v.variant);
    // Twin chrome pipes from the cylinders down and back to peashooter silencers.
    for (float sx : {-1.0f, 1.0f}) {
      const Vec3 port{sx * 0.08f, 0.56f, 0.32f}, low{sx * 0.13f, 0.27f, 0.3f};
      const Vec3 back{sx * 0.17f, 0.3f, -0.32f}, tip{sx * 0.21f, 0.45f, -0.95f};
      Tube(m, port, low, 0.025f, 0.025f, 7, kChrome, false);
      Tube(m, low, back, 0.025f, 0.025f, 7, kChrome, false);
      // Peashooters, or megaphones on the stronger engines.
      Tube(m, back, tip, 0.045f, 0.045f + 0.03f * pw, 10, kChrome);
      Disc(m, tip + Vec3{0.005f * sx, 0.003f, -0.005f}, (0.045f + 0.03f * pw) * 0.6f, kBlack,
           {0.05f * sx, 0.2f, -1}, -0.01f, 8);
    }
    for (float sx : {-1.0f, 1.0f})
      Tube(m, Vec3{sx * 0.15f, fit.peg.y, fit.peg.z},
           Vec3{sx * (fit.peg.x + 0.05f), fit.peg.y, fit.peg.z}, 0.018f, 0.018f, 5, kBlack);
  } else {
    // ---- two-stroke: a small racer with its expansion chamber ----------------
    const Vec3 steer{0, 0.88f, 0.45f};
    for (float sx : {-1.0f, 1.0f})
      Tube(m, axleF + Vec3{sx * 0.075f, 0, 0}, steer + Vec3{sx * 0.075f, 0, 0}, 0.024f, 0.024f, 7,
           kChrome);
    // Slim perimeter frame and a banana swingarm.
    for (float sx : {-1.0f, 1.0f}) {
      Beam(m, {sx * 0.1f, 0.83f, 0.42f}, {sx * 0.11f, 0.52f, -0.12f}, 0.035f, 0.09f, kAlloy);
      Beam(m, {sx * 0.1f, 0.48f, -0.12f}, axleR + Vec3{sx * 0.08f, 0.02f, 0}, 0.03f, 0.07f, kAlloy);
    }
    // Small single: cylinder, radiator in front, crankcase.
    Box(m, {0, 0.36f, 0.02f}, {0.24f, 0.2f, 0.3f}, kAlloy);
    Box(m, {0, 0.55f, 0.1f}, {0.18f, 0.2f, 0.16f}, kSteel, Quat::Euler(-12, 0, 0));
    Box(m, {0, 0.55f, 0.3f}, {0.26f, 0.26f, 0.04f}, kDark, Quat::Euler(-15, 0, 0));
    // Half fairing with a white number board, slim tank, humped single seat.
    const Vec2 fairing[] = {{0.78f, 0.78f}, {0.7f, 0.98f}, {0.42f, 0.95f}, {0.36f, 0.62f}, {0.62f, 0.56f}};
    const float fairW[] = {0.07f, 0.12f, 0.15f, 0.14f, 0.11f};
    Slab(m, fairing, 5, 0, paint, 0, fairW);
    // An oval number board on each flank.
    Vec2 board[10];
    float boardW[10];
    for (int i = 0; i < 10; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 10;
      board[i] = {0.58f + 0.12f * std::cos(a), 0.8f + 0.09f * std::sin(a)};
      boardW[i] = 0.07f + (0.78f - board[i].x) * 0.24f + 0.006f;
    }
    Slab(m, board, 10, 0, pattern == 1 ? Color{250, 205, 30, 255} : kPlate, 0, boardW);
    const Vec2 screen[] = {{0.7f, 0.98f}, {0.54f, 1.07f}, {0.46f, 1.05f}, {0.5f, 0.96f}};
    Slab(m, screen, 4, 0.09f, kScreen);
    Disc(m, {0, 0.74f, 0.785f}, 0.04f, kLamp, {0, 0.2f, 1}, -0.01f, 10, false);
    const Vec2 tank[] = {{0.4f, 0.92f}, {0.2f, 0.96f}, {-0.04f, 0.9f}, {-0.06f, 0.68f}, {0.34f, 0.68f}};
    const float tankW[] = {0.1f, 0.13f, 0.12f, 0.1f, 0.11f};
    Slab(m, tank, 5, 0, paint, 0, tankW);
    // Subframe under the seat and a side panel with its number.
    for (float sx : {-1.0f, 1.0f})
      Beam(m, {sx * 0.08f, 0.56f, -0.1f}, {sx * 0.06f, 0.8f, -0.72f}, 0.025f, 0.03f, kAlloy);
    const Vec2 side[] = {{-0.04f, 0.81f}, {-0.46f, 0.81f}, {-0.34f, 0.58f}, {-0.08f, 0.56f}};
    Slab(m, side, 4, 0.095f, paint2);
    const Vec2 seat[] = {{-0.04f, 0.87f}, {-0.4f, 0.85f}, {-0.42f, 0.8f}, {-0.03f, 0.8f}};
    const float seatW[] = {0.06f, 0.1f, 0.1f, 0.06f};
    Slab(m, seat, 4, 0, kBlack, 0, seatW);
    const Vec2 hump[] = {{-0.38f, 0.86f}, {-0.6f, 0.96f}, {-0.8f, 0.92f}, {-0.76f, 0.78f}, {-0.36f, 0.76f}};
    const float humpW[] = {0.1f, 0.09f, 0.05f, 0.06f, 0.1f};
    Slab(m, hump, 5, 0, paint, 0, humpW);
    const Vec2 num[] = {{-0.5f, 0.9f}, {-0.72f, 0.92f}, {-0.72f, 0.82f}, {-0.5f, 0.8f}};
    const float numW[] = {0.097f, 0.066f, 0.07f, 0.1f};
    Slab(m, num, 4, 0, kPlate, 0, numW);
    RearLights(m, {0, 0.88f, -0.805f}, 0.05f, 0.03f);
    Plate(m, {0, 0.7f, -0.78f}, v.variant, 0.8f);
    // Clip-ons.
    for (float sx : {-1.0f, 1.0f}) {
      Tube(m, {sx * 0.08f, 0.86f, 0.44f}, {sx * 0.2f, fit.grip.y, fit.grip.z + 0.02f}, 0.014f, 0.014f, 6,
           kBlack, false);
      Tube(m, {sx * 0.2f, fit.grip.y, fit.grip.z + 0.02f}, {sx * 0.3f, fit.grip.y, fit.grip.z - 0.01f},
           0.022f, 0.022f, 6, kDark);
    }
    Band(m, axleF, R + 0.03f, 30, 120, 0.06f, paint, 5);
    Band(m, axleR, R + 0.03f, 75, 125, 0.06f, kBlack, 2);
    // The expansion chamber: out of the cylinder, down, swelling under the
    // engine, narrowing back up to a thin stinger and the silencer.
    struct Node {
      Vec3 p;
      float r;
    };
    const Node pipe[] = {{{0.03f, 0.5f, 0.24f}, 0.028f},  {{0.06f, 0.3f, 0.32f}, 0.036f},
                         {{0.09f, 0.17f, 0.2f}, 0.058f},  {{0.11f, 0.15f, -0.02f}, 0.082f},
                         {{0.13f, 0.2f, -0.22f}, 0.08f},  {{0.15f, 0.33f, -0.38f}, 0.052f},
                         {{0.17f, 0.41f, -0.52f}, 0.022f}};
    // The belly of the chamber swells with the engine's power.
    const float swell = 0.8f + 0.45f * pw;
    const Color heat{150, 140, 150, 255};
    for (size_t i = 0; i + 1 < sizeof(pipe) / sizeof(pipe[0]); ++i) {
      const float ra = i >= 2 && i <= 4 ? pipe[i].r * swell : pipe[i].r;
      const float rb = i + 1 >= 2 && i + 1 <= 4 ? pipe[i + 1].r * swell : pipe[i + 1].r;
      Tube(m, pipe[i].p, pipe[i + 1].p, ra, rb, 10, i < 2 ? heat : kChrome, false);
    }
    if (ts >= 0.5f) {
      // The faster racers close the fairing under the engine.
      const Vec2 belly[] = {
          {0.6f, 0.56f}, {0.36f, 0.6f}, {-0.08f, 0.3f}, {0.1f, 0.2f}, {0.44f, 0.3f}};
      const float bellyW[] = {0.11f, 0.14f, 0.11f, 0.09f, 0.1f};
      Slab(m, belly, 5, 0, pattern == 2 ? Mix(paint, kBlack, 0.6f) : paint, 0, bellyW);
    }
    Tube(m, {0.17f, 0.41f, -0.52f}, {0.22f, 0.45f, -0.93f}, 0.045f, 0.04f, 10, {200, 200, 205, 255});
    for (float sx : {-1.0f, 1.0f})
      Tube(m, Vec3{sx * 0.1f, fit.peg.y, fit.peg.z},
           Vec3{sx * (fit.peg.x + 0.05f), fit.peg.y, fit.peg.z}, 0.014f, 0.014f, 5, kAlloy);
  }
}

}  // namespace render

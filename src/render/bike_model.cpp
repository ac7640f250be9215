// The bikes: one shape per class, built for the scene's bike box (about 2
// long and 1.2 high, origin on the ground between the wheels, front towards
// +z). The open class is a sport bike (full fairing, clip-ons, raised tail),
// the original class a naked classic (round headlight, exposed finned engine,
// flat seat, wire wheels), the two-stroke a small bike whose expansion chamber
// swells under the engine. The wheels are the bike's own, turned by the wheel
// objects the race hangs under it.
#include <algorithm>
#include <cmath>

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
                         bool blurred, bool front) {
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
  const Color rim = cls == 1 ? kChrome : cls == 2 ? Color{235, 235, 238, 255} : Mix(paint, kBlack, 0.2f);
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
      const int spokes = cls == 1 ? 18 : cls == 2 ? 3 : 5;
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

void Renderer::DrawBike(const Placement& xf, const engine::Visual& v, GameObject& o) {
  Placement m = xf;
  m.s = Vec3::Scale(xf.s, {v.size.x / 0.8f, v.size.y / 1.2f, v.size.z / 2.0f});
  const Color paint = v.color == model_kit::kDefaultColor
                          ? Palette(std::int64_t{v.variant} + std::int64_t{v.shade} * 3)
                          : v.color;
  const Color paint2 = Mix(paint, {255, 255, 255, 255}, 0.55f);  // stripes and panels
  const int cls = v.shade >= 0 && v.shade <= 2 ? v.shade : 0;
  const BikeShape shape = BikeShapeOf(cls);
  const float R = shape.wheelR, fz = shape.frontZ, rz = shape.rearZ;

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
    DrawWheel(axle, R, shape.tyreW, cls, paint, i == 0 ? spinF : spinR, blur, i == 0);
  }

  const Vec3 axleF{0, R, fz}, axleR{0, R, rz};
  const RiderFit& fit = shape.fit;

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
    Box(m, {0, 0.42f, 0.04f}, {0.3f, 0.3f, 0.46f}, kDark);  // engine, mostly under the fairing
    // Tank, seat and the raised tail.
    const Vec2 tank[] = {{0.46f, 0.97f}, {0.24f, 1.03f}, {-0.04f, 0.97f}, {-0.06f, 0.8f}, {0.36f, 0.78f}};
    const float tankW[] = {0.13f, 0.17f, 0.15f, 0.13f, 0.15f};
    Slab(m, tank, 5, 0, paint, 0, tankW);
    const Vec2 seat[] = {{-0.05f, 0.93f}, {-0.46f, 0.9f}, {-0.48f, 0.85f}, {-0.04f, 0.86f}};
    Slab(m, seat, 4, 0.12f, kBlack);
    const Vec2 tail[] = {{-0.38f, 0.9f}, {-0.97f, 1.05f}, {-1.02f, 1.0f}, {-0.72f, 0.8f}, {-0.34f, 0.78f}};
    const float tailW[] = {0.13f, 0.06f, 0.05f, 0.08f, 0.12f};
    Slab(m, tail, 5, 0, paint, 0, tailW);
    const Vec2 stripe[] = {{-0.5f, 0.95f}, {-0.94f, 1.045f}, {-0.95f, 1.03f}, {-0.5f, 0.925f}};
    const float stripeW[] = {0.122f, 0.062f, 0.062f, 0.122f};
    Slab(m, stripe, 4, 0, paint2, 0, stripeW);
    Disc(m, {0, 1.02f, -1.015f}, 0.035f, kTailLamp, {0, 0, -1}, -0.01f, 10, false);
    // Number plate on its hanger under the tail, where the chase camera looks.
    Beam(m, {0, 0.82f, -0.85f}, {0, 0.7f, -0.95f}, 0.03f, 0.02f, kBlack);
    Box(m, {0, 0.66f, -0.96f}, {0.17f, 0.11f, 0.01f}, kPlate);
    // The full fairing: nose, flanks and belly pan, narrowing to the nose.
    const Vec2 fairing[] = {{1.02f, 0.76f}, {0.9f, 0.95f}, {0.66f, 1.0f}, {0.5f, 0.86f},
                            {0.14f, 0.34f}, {0.44f, 0.26f}, {0.84f, 0.46f}};
    const float fairW[] = {0.06f, 0.12f, 0.17f, 0.2f, 0.19f, 0.16f, 0.12f};
    Slab(m, fairing, 7, 0, paint, 0, fairW);
    const Vec2 panel[] = {{0.84f, 0.62f}, {0.7f, 0.74f}, {0.3f, 0.45f}, {0.42f, 0.36f}};
    const float panelW[] = {0.14f, 0.17f, 0.196f, 0.18f};
    Slab(m, panel, 4, 0, paint2, 0, panelW);
    // Smoked screen and twin headlights in the nose.
    const Vec2 screen[] = {{0.87f, 0.98f}, {0.64f, 1.14f}, {0.52f, 1.11f}, {0.6f, 0.99f}};
    Slab(m, screen, 4, 0.11f, kScreen);
    // A rounded nose cone carrying the twin lamps.
    Ball(m, {0, 0.8f, 0.93f}, {0.1f, 0.11f, 0.12f}, paint, {}, 12, 6);
    for (float sx : {-1.0f, 1.0f})
      Disc(m, {sx * 0.045f, 0.82f, 1.045f}, 0.033f, kLamp, {sx * 0.3f, 0.1f, 1}, -0.01f, 10, false);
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
    // Side-mounted silencer ending where the exhaust smoke comes from.
    Tube(m, {0.1f, 0.3f, 0.15f}, {0.16f, 0.3f, -0.3f}, 0.03f, 0.03f, 7, kSteel, false);
    Tube(m, {0.16f, 0.3f, -0.3f}, {0.19f, 0.38f, -0.5f}, 0.03f, 0.045f, 7, kSteel, false);
    Tube(m, {0.19f, 0.38f, -0.5f}, {0.22f, 0.45f, -0.93f}, 0.07f, 0.06f, 10, {70, 72, 80, 255});
    Disc(m, {0.22f, 0.45f, -0.935f}, 0.035f, kBlack, {0.05f, 0.1f, -1}, -0.01f, 8);
    // Footpegs and the rearsets.
    for (float sx : {-1.0f, 1.0f})
      Tube(m, Vec3{sx * 0.12f, fit.peg.y, fit.peg.z}, Vec3{sx * 0.2f, fit.peg.y, fit.peg.z}, 0.015f,
           0.015f, 5, kAlloy);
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
    for (int f = 0; f < 6; ++f) {
      const float y = 0.5f + 0.045f * static_cast<float>(f);
      Box(m, Vec3{0, y, 0.2f + 0.016f * static_cast<float>(f)}, {f == 5 ? 0.26f : 0.32f, 0.02f, 0.24f},
          f == 5 ? kDark : Color{168, 170, 176, 255}, tilt);
    }
    Box(m, {0, 0.6f, 0.2f}, {0.24f, 0.24f, 0.18f}, kSteel, tilt);
    for (float sx : {-1.0f, 1.0f}) Disc(m, {sx * 0.175f, 0.37f, 0.02f}, 0.09f, kChrome, {sx, 0, 0}, -0.01f, 14);
    // Teardrop tank with a stripe, long flat seat, short fender, round tail light.
    Ball(m, {0, 0.98f, 0.22f}, {0.16f, 0.12f, 0.3f}, paint, Quat::Euler(6, 0, 0), 12, 6);
    Ball(m, {0, 1.0f, 0.2f}, {0.162f, 0.03f, 0.26f}, paint2, Quat::Euler(6, 0, 0), 12, 3);
    const Vec2 seat[] = {{0.02f, 0.93f}, {-0.74f, 0.93f}, {-0.76f, 0.86f}, {0.0f, 0.85f}};
    Slab(m, seat, 4, 0.14f, kBlack);
    const Vec2 piping[] = {{0.0f, 0.865f}, {-0.75f, 0.875f}, {-0.75f, 0.86f}, {0.0f, 0.85f}};
    Slab(m, piping, 4, 0.142f, kChrome);
    const Vec2 panel[] = {{-0.15f, 0.84f}, {-0.5f, 0.84f}, {-0.45f, 0.6f}, {-0.2f, 0.6f}};
    Slab(m, panel, 4, 0.12f, paint);
    Band(m, axleR, R + 0.04f, 70, 175, 0.08f, kChrome, 6);
    Band(m, axleF, R + 0.035f, 35, 120, 0.075f, kChrome, 5);
    Tube(m, {0, 0.78f, -1.0f}, {0, 0.78f, -1.04f}, 0.045f, 0.045f, 10, kChrome);
    Disc(m, {0, 0.78f, -1.045f}, 0.04f, kTailLamp, {0, 0, -1}, -0.01f, 10, false);
    Box(m, {0, 0.64f, -1.0f}, {0.17f, 0.1f, 0.01f}, kPlate);
    // Twin chrome pipes from the cylinders down and back to peashooter silencers.
    for (float sx : {-1.0f, 1.0f}) {
      const Vec3 port{sx * 0.08f, 0.56f, 0.32f}, low{sx * 0.13f, 0.27f, 0.3f};
      const Vec3 back{sx * 0.17f, 0.3f, -0.32f}, tip{sx * 0.21f, 0.45f, -0.95f};
      Tube(m, port, low, 0.025f, 0.025f, 7, kChrome, false);
      Tube(m, low, back, 0.025f, 0.025f, 7, kChrome, false);
      Tube(m, back, tip, 0.045f, 0.05f, 10, kChrome);
    }
    for (float sx : {-1.0f, 1.0f})
      Tube(m, Vec3{sx * 0.13f, fit.peg.y, fit.peg.z}, Vec3{sx * 0.22f, fit.peg.y, fit.peg.z}, 0.018f,
           0.018f, 5, kBlack);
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
    Slab(m, board, 10, 0, kPlate, 0, boardW);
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
    Slab(m, seat, 4, 0.1f, kBlack);
    const Vec2 hump[] = {{-0.38f, 0.86f}, {-0.6f, 0.96f}, {-0.8f, 0.92f}, {-0.76f, 0.78f}, {-0.36f, 0.76f}};
    const float humpW[] = {0.1f, 0.09f, 0.05f, 0.06f, 0.1f};
    Slab(m, hump, 5, 0, paint, 0, humpW);
    const Vec2 num[] = {{-0.5f, 0.9f}, {-0.72f, 0.92f}, {-0.72f, 0.82f}, {-0.5f, 0.8f}};
    const float numW[] = {0.097f, 0.066f, 0.07f, 0.1f};
    Slab(m, num, 4, 0, kPlate, 0, numW);
    Disc(m, {0, 0.88f, -0.805f}, 0.03f, kTailLamp, {0, 0, -1}, -0.01f, 8, false);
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
    const Color heat{150, 140, 150, 255};
    for (size_t i = 0; i + 1 < sizeof(pipe) / sizeof(pipe[0]); ++i)
      Tube(m, pipe[i].p, pipe[i + 1].p, pipe[i].r, pipe[i + 1].r, 10, i < 2 ? heat : kChrome, false);
    Tube(m, {0.17f, 0.41f, -0.52f}, {0.22f, 0.45f, -0.93f}, 0.045f, 0.04f, 10, {200, 200, 205, 255});
    for (float sx : {-1.0f, 1.0f})
      Tube(m, Vec3{sx * 0.1f, fit.peg.y, fit.peg.z}, Vec3{sx * 0.18f, fit.peg.y, fit.peg.z}, 0.014f,
           0.014f, 5, kAlloy);
  }
}

}  // namespace render

#include "render/rider_pose.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec3 Side(Vec3 p, float side) { return {p.x * side, p.y, p.z}; }
Vec3 Pitch(float deg) { return {0, std::cos(deg * kDeg), std::sin(deg * kDeg)}; }

// A box of the bike from its corners.
BikeSolid Box(Vec3 lo, Vec3 hi) { return {lo, hi}; }

// The torso's turn: local y along the spine, local z out of the chest.
Quat Along(Vec3 up) {
  up = up.Normalized();
  Vec3 front{0, -up.z, up.y};
  if (front.Length() < 1e-4f) front = {0, 0, 1};
  return Quat::LookRotation(front, up);
}

// The chest: its middle this far up the spine, its half depth (front to
// back) and half length (along the spine).
constexpr float kChestAt = 0.76f, kChestDepth = 0.14f, kChestLength = 0.17f;

}  // namespace

Vec3 TwoBone(Vec3 root, Vec3 target, float a, float b, Vec3 hint, Vec3& end) {
  Vec3 d = target - root;
  float dist = d.Length();
  Vec3 dir = dist > 1e-5f ? d * (1.0f / dist) : Vec3{0, -1, 0};
  // Out of reach: the limb straightens towards the target; too close: it folds.
  const float reach = std::clamp(dist, std::fabs(a - b) + 1e-3f, (a + b) * 0.9999f);
  end = root + dir * reach;
  const float along = (a * a - b * b + reach * reach) / (2 * reach);
  const float out = std::sqrt(std::max(0.0f, a * a - along * along));
  Vec3 perp = hint - dir * Vec3::Dot(hint, dir);
  if (perp.Length() < 1e-5f) perp = Vec3::Cross(dir, {1, 0, 0});
  if (perp.Length() < 1e-5f) perp = Vec3::Cross(dir, {0, 0, 1});
  return root + dir * along + perp.Normalized() * out;
}

BikeShape BikeShapeOf(int bikeClass) {
  BikeShape b;
  auto solids = [&b](std::initializer_list<BikeSolid> list) {
    for (const BikeSolid& s : list) b.solids[static_cast<size_t>(b.solidCount++)] = s;
  };
  switch (bikeClass) {
    case 1:  // a naked classic: upright, wide bars, long flat seat
      b.wheelR = 0.34f;
      b.tyreW = 0.12f;
      b.fit = {{0, 1.03f, -0.28f},
               {0.36f, 1.1f, 0.38f},
               {0.24f, 0.36f, -0.1f},
               1.06f,
               {0.3f, 0.19f, -0.14f}};
      solids({Box({-0.14f, 0.6f, -0.74f}, {0.14f, 0.93f, -0.3f}),     // seat
              Box({-0.07f, 0.6f, -0.3f}, {0.07f, 0.93f, 0.0f}),       // its nose
              Box({-0.14f, 0.86f, -0.02f}, {0.14f, 1.07f, 0.44f}),    // tank
              Box({-0.17f, 0.25f, -0.17f}, {0.17f, 0.72f, 0.35f}),    // engine
              Box({-0.12f, 0.86f, 0.5f}, {0.12f, 1.17f, 0.72f}),      // headlight and clocks
              Box({0.12f, 0.25f, -0.95f}, {0.26f, 0.5f, -0.3f}),      // right silencer
              Box({-0.26f, 0.25f, -0.95f}, {-0.12f, 0.5f, -0.3f})});  // left silencer
      break;
    case 2:  // a small two-stroke: short, low, narrow
      b.wheelR = 0.29f;
      b.tyreW = 0.11f;
      b.frontZ = 0.62f;
      b.rearZ = -0.6f;
      b.fit = {{0, 0.96f, -0.22f},
               {0.27f, 0.87f, 0.36f},
               {0.18f, 0.36f, -0.27f},
               0.95f,
               {0.3f, 0.16f, -0.06f}};
      solids({Box({-0.1f, 0.55f, -0.4f}, {0.1f, 0.85f, -0.24f}),     // seat
              Box({-0.06f, 0.55f, -0.24f}, {0.06f, 0.85f, -0.04f}),  // its nose
              Box({-0.12f, 0.68f, -0.04f}, {0.12f, 0.93f, 0.4f}),    // tank
              Box({-0.08f, 0.78f, -0.78f}, {0.08f, 0.89f, -0.45f}),  // seat hump
              Box({-0.14f, 0.58f, 0.44f}, {0.14f, 0.95f, 0.78f}),    // half fairing
              Box({-0.09f, 0.96f, 0.5f}, {0.09f, 1.05f, 0.68f}),     // screen
              Box({-0.13f, 0.26f, -0.13f}, {0.13f, 0.62f, 0.3f}),    // engine
              Box({0.12f, 0.36f, -0.93f}, {0.27f, 0.5f, -0.5f})});   // silencer
      break;
    default:  // the open class: a sport bike, clip-ons low and forward, pegs high
      b.fit = {{0, 1.01f, -0.24f},
               {0.3f, 0.9f, 0.43f},
               {0.2f, 0.42f, -0.32f},
               1.02f,
               {0.3f, 0.17f, -0.1f}};
      solids({Box({-0.12f, 0.5f, -0.46f}, {0.12f, 0.9f, -0.26f}),     // seat
              Box({-0.06f, 0.5f, -0.26f}, {0.06f, 0.9f, -0.05f}),     // its nose
              Box({-0.15f, 0.78f, 0.0f}, {0.15f, 1.0f, 0.42f}),       // tank
              Box({-0.09f, 0.8f, -0.95f}, {0.09f, 0.93f, -0.5f}),     // tail
              Box({-0.18f, 0.4f, 0.55f}, {0.18f, 0.9f, 1.0f}),        // fairing
              Box({-0.11f, 0.98f, 0.54f}, {0.11f, 1.12f, 0.86f}),     // screen
              Box({-0.15f, 0.27f, -0.19f}, {0.15f, 0.57f, 0.27f}),    // engine
              Box({0.12f, 0.31f, -0.93f}, {0.29f, 0.52f, -0.45f})});  // silencer
      break;
  }
  return b;
}

RiderStance StanceOf(RiderPoseName pose) {
  switch (pose) {
    case RiderPoseName::kIdle:
      return {20, 0, 1, 0};
    case RiderPoseName::kReady:
      return {34, 0, 1, 0};
    case RiderPoseName::kRev:
      return {44, 0, 1, 0.012f};
    case RiderPoseName::kLaunch:
      return {50, 0, 0, 0};
    case RiderPoseName::kRide:
      return {60, 0, 0, 0};
    case RiderPoseName::kShift:
      return {46, 0, 0, 0};
    case RiderPoseName::kLie:
      return {84, 1, 0, 0};
  }
  return {};
}

RiderStance Blend(const RiderStance& a, const RiderStance& b, float t) {
  return {Lerp(a.lean, b.lean, t), Lerp(a.lying, b.lying, t), Lerp(a.feetDown, b.feetDown, t),
          Lerp(a.bob, b.bob, t)};
}

RiderPose PoseOnBike(const RiderFit& fit, const RiderStance& s, const RiderBody& body) {
  RiderPose p;
  const float lying = std::clamp(s.lying, 0.0f, 1.0f);
  const float feet = std::clamp(s.feetDown, 0.0f, 1.0f) * (1 - lying);
  // Tucked in, the rider slides back on the seat; the hips only ever rise off it.
  p.hip = fit.seat + Vec3{0, std::max(0.0f, s.bob), -0.12f * lying};

  auto chestAt = [&](float lean) { return p.hip + Pitch(lean) * body.spine; };
  auto shoulderAt = [&](float lean) {
    return chestAt(lean) + Vec3{body.shoulderHalf, -0.03f, 0};
  };
  // Lean at least as far as the arms need to reach the grips, and never so far
  // that the chest sinks into the tank: lying down it rests on it.
  float lean = std::clamp(s.lean, -10.0f, 88.0f);
  const float arm = (body.upperArm + body.forearm) * 0.98f;
  while (lean < 88 && Vec3::Distance(shoulderAt(lean), fit.grip) > arm) lean += 1;
  // The chest's underside: its middle three quarters up the spine, as deep
  // below that as the pitched chest reaches.
  auto chestBottom = [&](float deg) {
    const float c = std::cos(deg * kDeg), sn = std::sin(deg * kDeg);
    const float reach =
        std::sqrt(kChestLength * c * kChestLength * c + kChestDepth * sn * kChestDepth * sn);
    return p.hip.y + c * body.spine * kChestAt - reach;
  };
  while (lean > 0 && chestBottom(lean) < fit.tankTop) lean -= 0.5f;
  p.lean = lean;
  p.chest = chestAt(lean);
  // The head stays up to look down the strip however far the back goes.
  p.head = p.chest + Pitch(lean * 0.45f) * body.neck;

  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? 1.0f : -1.0f;
    p.shoulder[i] = p.chest + Vec3{side * body.shoulderHalf, -0.03f, 0};
    // Elbows out and down, tucked back in when lying on the tank.
    const Vec3 elbowHint = Lerp({side * 0.6f, -0.5f, -0.35f}, {side * 1.0f, -0.15f, -0.3f}, lying);
    p.elbow[i] = TwoBone(p.shoulder[i], Side(fit.grip, side), body.upperArm, body.forearm,
                         elbowHint, p.hand[i]);

    p.hipJoint[i] = p.hip + Vec3{side * body.hipHalf, 0, 0};
    const Vec3 onPeg = Side(fit.peg, side);
    const Vec3 onGround = Side(fit.ground, side);
    p.footTarget[i] = Lerp(onPeg, onGround, feet);
    // Knees forward and out round the tank.
    const Vec3 hint = Lerp({side * 0.45f, 0.3f, 1}, {side * 0.5f, 0.15f, 1}, lying);
    p.knee[i] = TwoBone(p.hipJoint[i], p.footTarget[i], body.thigh, body.shin, hint, p.ankle[i]);
    // On the peg the foot points forward, a little out and down; on the
    // ground the rider stands on the toes.
    const Vec3 toeDir =
        Lerp({side * 0.2f, -0.25f, 1}, {side * 0.1f, -0.6f, 0.8f}, feet).Normalized();
    p.toe[i] = p.ankle[i] + toeDir * body.foot;
  }
  return p;
}

RiderPose PoseStanding(const RiderBody& body) {
  RiderPose p;
  p.hip = {0, 0.93f, 0};
  p.lean = 2;
  p.chest = p.hip + Pitch(p.lean) * body.spine;
  p.head = p.chest + Pitch(0) * body.neck;
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? 1.0f : -1.0f;
    p.shoulder[i] = p.chest + Vec3{side * body.shoulderHalf, -0.03f, 0};
    p.elbow[i] = TwoBone(p.shoulder[i], {side * 0.27f, 0.86f, 0.06f}, body.upperArm, body.forearm,
                         {side * 0.3f, 0, -1}, p.hand[i]);
    p.hipJoint[i] = p.hip + Vec3{side * body.hipHalf, 0, 0};
    p.footTarget[i] = {side * 0.13f, 0.075f, -0.02f};
    p.knee[i] =
        TwoBone(p.hipJoint[i], p.footTarget[i], body.thigh, body.shin, {0, 0, 1}, p.ankle[i]);
    p.toe[i] = p.ankle[i] + Vec3{0, -0.05f, 1}.Normalized() * body.foot;
  }
  return p;
}

RiderBodyParts BodyOf(const RiderPose& p) {
  RiderBodyParts out;
  auto limb = [&out](BodyPart::Stuff stuff, Vec3 a, Vec3 b, float ra, float rb,
                     bool joint = false) {
    BodyPart& part = out.parts[static_cast<size_t>(out.count++)];
    part = {BodyPart::kLimb, stuff, a, b, ra, rb, {}, {}, joint};
  };
  auto ellipsoid = [&out](BodyPart::Stuff stuff, Vec3 c, Vec3 r, Quat q) {
    BodyPart& part = out.parts[static_cast<size_t>(out.count++)];
    part = {BodyPart::kEllipsoid, stuff, c, c, 0, 0, r, q, false};
  };
  const Vec3 spine = p.chest - p.hip;
  const Quat torso = Along(spine);
  out.torso = torso;
  // Seat of the leathers, the waist, the chest (broader than deep), and the
  // aero hump behind the neck.
  ellipsoid(BodyPart::kLeather, p.hip + torso * Vec3{0, 0, -0.02f}, {0.17f, 0.1f, 0.15f}, torso);
  ellipsoid(BodyPart::kLeather, p.hip + spine * 0.4f, {0.16f, 0.18f, 0.125f}, torso);
  ellipsoid(BodyPart::kLeather, p.hip + spine * kChestAt, {0.21f, kChestLength, kChestDepth},
            torso);
  ellipsoid(BodyPart::kLeather, p.chest + torso * Vec3{0, 0.0f, -0.11f}, {0.11f, 0.15f, 0.085f},
            torso);
  // The helmet looks down the strip; the neck under it.
  const Vec3 neckTop = p.head - (p.head - p.chest).Normalized() * 0.1f;
  limb(BodyPart::kLeather2, p.chest + torso * Vec3{0, 0.06f, 0}, neckTop, 0.065f, 0.06f);
  out.look = Quat::Euler(std::clamp(p.lean * 0.2f, 0.0f, 15.0f), 0, 0);
  ellipsoid(BodyPart::kHelmet, p.head, {0.14f, 0.145f, 0.16f}, out.look);
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? 1.0f : -1.0f;
    // Arms: shoulder, upper arm, forearm, glove with its cuff.
    ellipsoid(BodyPart::kLeather, p.shoulder[i] + Vec3{side * 0.01f, 0, 0}, {0.08f, 0.08f, 0.08f},
              torso);
    limb(BodyPart::kLeather, p.shoulder[i], p.elbow[i], 0.07f, 0.056f, true);
    // Each part ends where the next begins: overlapping tubes would fight in
    // the painter's order.
    const Vec3 wrist = p.hand[i] + (p.elbow[i] - p.hand[i]).Normalized() * 0.07f;
    const Vec3 cuff = wrist + (p.elbow[i] - wrist).Normalized() * 0.035f;
    limb(BodyPart::kLeather, p.elbow[i], cuff, 0.056f, 0.047f);
    limb(BodyPart::kGlove, cuff, wrist, 0.053f, 0.05f);
    ellipsoid(BodyPart::kGlove, p.hand[i], {0.05f, 0.047f, 0.058f}, Along(p.hand[i] - wrist));
    // Legs: thigh, shin, boot; the knee's slider on its outside.
    limb(BodyPart::kLeather, p.hipJoint[i], p.knee[i], 0.09f, 0.07f, true);
    const Vec3 bootTop = p.ankle[i] + (p.knee[i] - p.ankle[i]) * 0.45f;
    limb(BodyPart::kLeather, p.knee[i], bootTop, 0.068f, 0.06f);
    const Vec3 shin = (p.ankle[i] - p.knee[i]).Normalized();
    ellipsoid(BodyPart::kBoot, p.knee[i] + Vec3{side * 0.062f, 0, 0} + shin * 0.03f,
              {0.018f, 0.05f, 0.05f}, {});
    limb(BodyPart::kBoot, bootTop, p.ankle[i], 0.068f, 0.062f);
    limb(BodyPart::kBoot, p.ankle[i], p.toe[i], 0.06f, 0.045f);
  }
  return out;
}

float DepthInside(const BikeSolid& s, Vec3 p) {
  const float dx = std::min(p.x - s.lo.x, s.hi.x - p.x);
  const float dy = std::min(p.y - s.lo.y, s.hi.y - p.y);
  const float dz = std::min(p.z - s.lo.z, s.hi.z - p.z);
  return std::min(dx, std::min(dy, dz));
}

}  // namespace render

#include "render/rider_pose.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::Vec3;

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Vec3 Side(Vec3 p, float side) { return {p.x * side, p.y, p.z}; }
Vec3 Pitch(float deg) { return {0, std::cos(deg * kDeg), std::sin(deg * kDeg)}; }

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
  switch (bikeClass) {
    case 1:  // a naked classic: upright, wide bars, long flat seat
      b.wheelR = 0.34f;
      b.tyreW = 0.12f;
      b.fit = {{0, 0.9f, -0.26f}, {0.36f, 1.1f, 0.38f}, {0.17f, 0.36f, -0.1f}, 1.0f};
      break;
    case 2:  // a small two-stroke: short, low, narrow
      b.wheelR = 0.29f;
      b.tyreW = 0.11f;
      b.frontZ = 0.62f;
      b.rearZ = -0.6f;
      b.fit = {{0, 0.84f, -0.22f}, {0.27f, 0.87f, 0.36f}, {0.15f, 0.36f, -0.27f}, 0.95f};
      break;
    default:  // the open class: a sport bike, clip-ons low and forward, pegs high
      b.fit = {{0, 0.9f, -0.24f}, {0.3f, 0.9f, 0.43f}, {0.16f, 0.42f, -0.32f}, 1.01f};
      break;
  }
  return b;
}

RiderPose PoseOnBike(const RiderFit& fit, const RiderStance& s, const RiderBody& body) {
  RiderPose p;
  const float lying = std::clamp(s.lying, 0.0f, 1.0f);
  const float feet = std::clamp(s.feetDown, 0.0f, 1.0f) * (1 - lying);
  p.hip = fit.seat + Vec3{0, s.bob + 0.04f * lying, -0.12f * lying};

  auto chestAt = [&](float lean) { return p.hip + Pitch(lean) * body.spine; };
  auto shoulderAt = [&](float lean) {
    return chestAt(lean) + Vec3{body.shoulderHalf, -0.03f, 0};
  };
  // Lean at least as far as the arms need to reach the grips, and never so far
  // that the chest sinks into the tank.
  float lean = std::clamp(s.lean, -10.0f, 88.0f);
  const float arm = (body.upperArm + body.forearm) * 0.98f;
  while (lean < 88 && Vec3::Distance(shoulderAt(lean), fit.grip) > arm) lean += 1;
  const float lowest = (fit.tankTop + 0.06f - p.hip.y) / body.spine;
  if (lowest > -1 && lowest < 1) lean = std::min(lean, std::acos(lowest) / kDeg);
  p.lean = lean;
  p.chest = chestAt(lean);
  // The head stays up to look down the strip however far the back goes.
  p.head = p.chest + Pitch(lean * 0.5f) * body.neck;

  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? 1.0f : -1.0f;
    p.shoulder[i] = p.chest + Vec3{side * body.shoulderHalf, -0.03f, 0};
    p.elbow[i] = TwoBone(p.shoulder[i], Side(fit.grip, side), body.upperArm, body.forearm,
                         {side * 0.6f, -0.5f, -0.35f}, p.hand[i]);

    p.hipJoint[i] = p.hip + Vec3{side * body.hipHalf, 0, 0};
    const Vec3 onPeg = Side(fit.peg, side);
    const Vec3 onGround{side * 0.36f, 0.09f, fit.seat.z + 0.2f};
    const Vec3 stretched =
        p.hipJoint[i] + Vec3{0, -0.22f, -1}.Normalized() * ((body.thigh + body.shin) * 0.97f);
    const Vec3 target = Lerp(Lerp(onPeg, onGround, feet), stretched, lying);
    const Vec3 hint = Lerp({side * 0.35f, 0.3f, 1}, {side * 0.15f, -1, 0}, lying);
    p.knee[i] = TwoBone(p.hipJoint[i], target, body.thigh, body.shin, hint, p.ankle[i]);
    const Vec3 toeDir = Lerp({0, -0.25f, 1}, {0, 0.35f, -1}, lying).Normalized();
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
    p.knee[i] = TwoBone(p.hipJoint[i], {side * 0.15f, 0.09f, 0.02f}, body.thigh, body.shin,
                        {0, 0, 1}, p.ankle[i]);
    p.toe[i] = p.ankle[i] + Vec3{0, -0.05f, 1}.Normalized() * body.foot;
  }
  return p;
}

}  // namespace render

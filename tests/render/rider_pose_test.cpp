// The rider on each bike class, in every pose the animation names and every
// blend between two of them: hands on the grips, feet on the pegs (or on the
// ground at the line, or on the way between), the pelvis on the seat, limbs
// of their own lengths bending the right way, and no part of the body as
// drawn inside the bike.
#include "render/rider_pose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::Quat;
using engine::Vec3;
using render::BodyPart;
using render::RiderPoseName;

namespace {

// Points on the surface of a drawn part.
std::vector<Vec3> Surface(const BodyPart& part) {
  std::vector<Vec3> out;
  if (part.kind == BodyPart::kEllipsoid) {
    for (int x = -1; x <= 1; ++x)
      for (int y = -1; y <= 1; ++y)
        for (int z = -1; z <= 1; ++z) {
          if (!x && !y && !z) continue;
          const Vec3 d = Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}
                             .Normalized();
          out.push_back(part.a + part.turn * Vec3::Scale(d, part.r));
        }
    return out;
  }
  const Vec3 axis = part.b - part.a;
  const Vec3 dir = axis.Length() > 1e-6f ? axis.Normalized() : Vec3{0, 1, 0};
  Vec3 u = Vec3::Cross(dir, {1, 0, 0});
  if (u.Length() < 0.1f) u = Vec3::Cross(dir, {0, 0, 1});
  u = u.Normalized();
  const Vec3 v = Vec3::Cross(dir, u);
  for (int k = 0; k <= 4; ++k) {
    const float t = static_cast<float>(k) / 4;
    const Vec3 c = part.a + axis * t;
    const float r = part.ra + (part.rb - part.ra) * t;
    for (int j = 0; j < 8; ++j) {
      const float a = 6.2831853f * static_cast<float>(j) / 8;
      out.push_back(c + (u * std::cos(a) + v * std::sin(a)) * r);
    }
  }
  out.push_back(part.a - dir * part.ra);
  out.push_back(part.b + dir * part.rb);
  return out;
}

float Bend(Vec3 a, Vec3 joint, Vec3 b) {
  const Vec3 u = (a - joint).Normalized(), v = (b - joint).Normalized();
  return std::acos(std::clamp(Vec3::Dot(u, v), -1.0f, 1.0f)) * 57.29578f;
}

// Distance from p to the segment a..b.
float ToSegment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = Vec3::Dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(Vec3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Vec3::Distance(p, a + ab * t);
}

const char* const kNames[] = {"idle", "ready", "rev", "launch", "ride", "shift", "lie"};

}  // namespace

TEST(renderRiderPose, EveryPoseAndBlendSitsHoldsAndRestsWithoutPassingThroughTheBike) {
  const render::RiderBody body;
  // A part may press into the bike this far: leathers on a seat, a knee on a tank.
  constexpr float kSquash = 0.02f;
  for (int cls = 0; cls < 3; ++cls) {
    const render::BikeShape shape = render::BikeShapeOf(cls);
    const render::RiderFit& fit = shape.fit;
    ASSERT_GT(shape.solidCount, 3);
    const float seatTop = shape.solids[0].hi.y;  // the first solid is the seat
    const float idleHead =
        render::PoseOnBike(fit, render::StanceOf(RiderPoseName::kIdle), body).head.y;
    int checked = 0;
    for (int from = 0; from < render::kRiderPoseCount; ++from)
      for (int to = from; to < render::kRiderPoseCount; ++to)
        for (int step = 0; step <= (from == to ? 0 : 10); ++step) {
          const float t = static_cast<float>(step) / 10;
          const render::RiderStance st =
              render::Blend(render::StanceOf(static_cast<RiderPoseName>(from)),
                            render::StanceOf(static_cast<RiderPoseName>(to)), t);
          const render::RiderPose p = render::PoseOnBike(fit, st, body);
          const std::string at = "class " + std::to_string(cls) + ", " + kNames[from] + " to " +
                                 kNames[to] + " at " + std::to_string(t);
          SCOPED_TRACE(at);
          ++checked;
          for (int i = 0; i < 2; ++i) {
            const float side = i == 0 ? 1.0f : -1.0f;
            const Vec3 grip{fit.grip.x * side, fit.grip.y, fit.grip.z};
            const Vec3 peg{fit.peg.x * side, fit.peg.y, fit.peg.z};
            EXPECT_LE(Vec3::Distance(p.hand[i], grip), 0.01f) << "hand on the grip";
            EXPECT_NEAR(Vec3::Distance(p.shoulder[i], p.elbow[i]), body.upperArm, 1e-3f);
            EXPECT_NEAR(Vec3::Distance(p.elbow[i], p.hand[i]), body.forearm, 1e-3f);
            EXPECT_NEAR(Vec3::Distance(p.hipJoint[i], p.knee[i]), body.thigh, 1e-3f);
            EXPECT_NEAR(Vec3::Distance(p.knee[i], p.ankle[i]), body.shin, 1e-3f);
            EXPECT_LT(Bend(p.shoulder[i], p.elbow[i], p.hand[i]), 172) << "the elbow bends";
            EXPECT_LT(Bend(p.hipJoint[i], p.knee[i], p.ankle[i]), 170) << "the knee bends";
            // The knee bends forwards, never back.
            EXPECT_GT(p.knee[i].z, std::min(p.hipJoint[i].z, p.ankle[i].z) - 0.01f);
            // Feet on the pegs, down on the ground at the line, or on the way from one to the
            // other.
            const float feet = st.feetDown * (1 - st.lying);
            if (feet <= 0) {
              EXPECT_LE(Vec3::Distance(p.ankle[i], peg), 0.01f) << "foot on the peg";
            } else {
              const Vec3 ground{fit.ground.x * side, fit.ground.y, fit.ground.z};
              if (feet >= 1) {
                EXPECT_LE(Vec3::Distance(p.ankle[i], ground), 0.01f) << "foot down";
              }
              EXPECT_LE(ToSegment(p.ankle[i], peg, ground), 0.01f) << "between peg and ground";
            }
          }
          const render::RiderBodyParts parts = render::BodyOf(p);
          ASSERT_GT(parts.count, 20);
          // The first part is the seat of the leathers, the third the chest.
          float seatLow = 1e9f, chestLow = 1e9f, lowest = 1e9f;
          for (int k = 0; k < parts.count; ++k) {
            const BodyPart& part = parts.parts[static_cast<size_t>(k)];
            for (const Vec3& q : Surface(part)) {
              lowest = std::min(lowest, q.y);
              if (k == 0) seatLow = std::min(seatLow, q.y);
              if (k == 2) chestLow = std::min(chestLow, q.y);
              for (int s = 0; s < shape.solidCount; ++s) {
                const float depth = render::DepthInside(shape.solids[static_cast<size_t>(s)], q);
                EXPECT_LE(depth, kSquash) << "part " << k << " inside solid " << s << " at (" << q.x
                                          << ", " << q.y << ", " << q.z << ")";
              }
            }
          }
          // The seat of the leathers rests on the seat: not sunk into it, not floating.
          EXPECT_GE(seatLow, seatTop - kSquash) << "sits on the seat";
          EXPECT_LE(seatLow, seatTop + kSquash + st.bob) << "sits on the seat";
          EXPECT_GE(lowest, -0.005f) << "nothing under the ground";
          if (st.lying >= 1) {
            EXPECT_GE(p.lean, 60) << "down on the tank";
            EXPECT_NEAR(chestLow, fit.tankTop, kSquash) << "the chest resting on it";
            EXPECT_LT(p.head.y, idleHead - 0.1f) << "the head well down";
          }
        }
    EXPECT_EQ(checked, 7 + 21 * 11);
  }
}

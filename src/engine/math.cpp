/*
 * Builds, multiplies and blends rotations as quaternions, and blends vectors. Euler chains
 * AngleAxis turns by product, while LookRotation goes through a matrix of right, up and forward
 * axes. LookRotation and Nlerp renormalise their result; the product does not, so rounding drift
 * builds up over long chains.
 */
#include "engine/math.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }
}  // namespace

Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // A quaternion holds half the angle: 90 degrees about y gives (0, 0.707, 0, 0.707).
  float h = degrees * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // A zero angle turns nothing: leaving its factor out saves a sine, a cosine
  // and a product (the wheels turn about one axis every tick).
  Quat q;
  bool any = false;
  auto then = [&](float degrees, Vec3 axis) {
    if (degrees == 0) return;
    const Quat a = AngleAxis(degrees, axis);
    q = any ? q * a : a;
    any = true;
  };
  // The rightmost factor turns a vector first, so multiplying y, x, z in this order applies z
  // first.
  then(yDeg, {0, 1, 0});
  then(xDeg, {1, 0, 0});
  then(zDeg, {0, 0, 1});
  return q;
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  // Normalized yields length 1 or exactly 0, so this catches only a forward without direction.
  if (f.Length() < 0.5f) return Identity();
  Vec3 r = Vec3::Cross(up, f);
  if (r.Length() < 1e-6f) r = Vec3::Cross({0, 0, 1}, f);  // looking straight up or down
  r = r.Normalized();
  Vec3 u = Vec3::Cross(f, r);
  // Rotation matrix columns r, u, f -> quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  Quat q;
  float trace = m00 + m11 + m22;
  // Each branch divides by four times a component that is large there, keeping s well above zero.
  // Facing -z gives trace -1 and m11 = 1, so s = 4 and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quat Quat::Nlerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping b avoids blending the long way round.
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
         a.w + (b.w - a.w) * t};
  return q.Normalized();
}

Quat Quat::operator*(Quat o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l < 1e-12f) return Identity();
  return {x / l, y / l, z / l, w / l};
}

}  // namespace engine

// The riders: helmet and visor, torso, arms to the grips, legs to the pegs,
// posed from the rider's animation parameters through rider_pose, with a
// light outline and a rim light so a rider reads against the dark strip.
#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/visual.h"
#include "render/model_kit.h"
#include "render/renderer.h"
#include "render/rider_pose.h"

namespace render {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

// Leathers light enough to stand off the asphalt, each with a darker trim.
struct Suit {
  Color main, trim, helmet;
};
constexpr Suit kSuits[] = {
    {{232, 232, 238, 255}, {40, 60, 150, 255}, {225, 55, 45, 255}},
    {{250, 204, 30, 255}, {30, 30, 36, 255}, {240, 240, 244, 255}},
    {{70, 205, 120, 255}, {20, 70, 40, 255}, {250, 205, 30, 255}},
    {{255, 140, 40, 255}, {40, 40, 48, 255}, {240, 240, 244, 255}},
    {{90, 185, 255, 255}, {230, 230, 235, 255}, {250, 205, 30, 255}},
    {{238, 70, 80, 255}, {245, 245, 245, 255}, {235, 235, 240, 255}},
};
constexpr int kSuitCount = sizeof(kSuits) / sizeof(kSuits[0]);
constexpr Color kVisor{28, 38, 60, 255};
constexpr Color kOutline{236, 240, 248, 255};
constexpr Color kRimLight{255, 246, 232, 255};

Renderer::Placement BikeFrame(const GameObject& bike) {
  Renderer::Placement xf = model_kit::PlaceOf(bike);
  if (auto* v = bike.GetComponent<engine::Visual>())
    xf.s = Vec3::Scale(xf.s, {v->size.x / 0.8f, v->size.y / 1.2f, v->size.z / 2.0f});
  return xf;
}

// The torso's turn: local y along the spine, local z out of the chest.
Quat Along(Vec3 up) {
  up = up.Normalized();
  Vec3 front{0, -up.z, up.y};
  if (front.Length() < 1e-4f) front = {0, 0, 1};
  return Quat::LookRotation(front, up);
}

}  // namespace

void Renderer::DrawRiderBody(const Placement& f, const RiderPose& p, Color suit, Color trim,
                             Color helmet) {
  const Vec3 where = f.Apply(p.hip);
  const int sides = SidesFor(where, 0.1f * f.s.y, 5, 10);
  // Outline: the same body a little larger, far faces only, drawn first.
  float grow = 0;
  if (hull_) {
    Vec3 c = view_.ToCamera(where);
    grow = std::max(0.015f, c.z * 2.0f / view_.focal) / std::max(0.01f, f.s.y);
  }
  auto tube = [&](Vec3 a, Vec3 b, float ra, float rb, Color c) {
    Tube(f, a, b, ra + grow, rb + grow, sides, c, true);
  };
  auto ball = [&](Vec3 c, Vec3 r, Color col, Quat q, int sl, int st) {
    Ball(f, c, r + Vec3{grow, grow, grow}, col, q, sl, st);
  };
  const int sl = std::max(6, sides + 2), st = std::max(4, sides / 2 + 2);
  const Vec3 spine = p.chest - p.hip;
  const Quat torso = Along(spine);
  const Color leg = Mix(suit, trim, 0.15f);

  // Seat of the leathers, torso and the aero hump behind the neck.
  ball(p.hip + Vec3{0, 0.02f, -0.02f}, {0.17f, 0.13f, 0.16f}, leg, torso, sl, st);
  ball(p.hip + spine * 0.55f, {0.2f, 0.31f, 0.16f}, suit, torso, sl, st);
  ball(p.chest + torso * Vec3{0, -0.02f, -0.1f}, {0.12f, 0.11f, 0.08f}, Mul(suit, 0.9f), torso, sl, st);
  // Arms: shoulder, upper arm, elbow, forearm, glove.
  for (int i = 0; i < 2; ++i) {
    ball(p.shoulder[i], {0.07f, 0.07f, 0.07f}, Mix(suit, trim, 0.35f), {}, sl, st);
    tube(p.shoulder[i], p.elbow[i], 0.058f, 0.05f, suit);
    ball(p.elbow[i], {0.052f, 0.052f, 0.052f}, suit, {}, sl, st);
    tube(p.elbow[i], p.hand[i], 0.05f, 0.042f, suit);
    ball(p.hand[i], {0.05f, 0.045f, 0.055f}, trim, {}, sl, st);
  }
  // Legs: thigh, knee slider, shin, boot.
  for (int i = 0; i < 2; ++i) {
    tube(p.hipJoint[i], p.knee[i], 0.088f, 0.066f, leg);
    ball(p.knee[i], {0.066f, 0.066f, 0.066f}, trim, {}, sl, st);
    tube(p.knee[i], p.ankle[i], 0.062f, 0.048f, leg);
    const Vec3 shaft = p.ankle[i] + (p.knee[i] - p.ankle[i]) * 0.32f;
    tube(shaft, p.ankle[i], 0.058f, 0.054f, trim);
    tube(p.ankle[i], p.toe[i], 0.054f, 0.04f, trim);
  }
  // Neck and helmet; the visor looks down the strip.
  tube(p.chest, p.head, 0.055f, 0.055f, Mul(suit, 0.8f));
  const Quat look = Quat::Euler(std::clamp(p.lean * 0.2f, 0.0f, 15.0f), 0, 0);
  ball(p.head, {0.135f, 0.14f, 0.15f}, helmet, look, sl + 4, st + 2);
  if (!hull_) {
    // The visor: a band of the helmet's own curve across its front, a little proud of it.
    constexpr int kLon = 6, kLat = 2;
    constexpr float kDeg = 3.14159265f / 180.0f;
    auto onHelmet = [&](float lon, float lat, float out) {
      const Vec3 d{std::sin(lon * kDeg) * std::cos(lat * kDeg) * 0.135f, std::sin(lat * kDeg) * 0.14f,
                   std::cos(lon * kDeg) * std::cos(lat * kDeg) * 0.15f};
      return f.Apply(p.head + look * (d * out));
    };
    const Vec3 centre = f.Apply(p.head);
    for (int i = 0; i < kLon; ++i)
      for (int j = 0; j < kLat; ++j) {
        const float l0 = -75 + 150.0f * static_cast<float>(i) / kLon;
        const float l1 = -75 + 150.0f * static_cast<float>(i + 1) / kLon;
        const float a0 = -22 + 38.0f * static_cast<float>(j) / kLat;
        const float a1 = -22 + 38.0f * static_cast<float>(j + 1) / kLat;
        Vec3 q[4] = {onHelmet(l0, a0, 1.05f), onHelmet(l1, a0, 1.05f), onHelmet(l1, a1, 1.05f),
                     onHelmet(l0, a1, 1.05f)};
        Face(q, 4, centre, kVisor, kSolid, true, true, -0.04f);
      }
    // A stripe over the crown in the trim colour.
    ball(p.head + look * Vec3{0, 0.02f, -0.02f}, {0.137f, 0.03f, 0.14f}, Mix(helmet, trim, 0.7f), look,
         sl + 2, 2);
  }
}

void Renderer::DrawRider(const Placement& xf, const engine::Visual& v, GameObject& o) {
  const Suit& s = kSuits[((v.variant % kSuitCount) + kSuitCount) % kSuitCount];
  Color suit = v.color != model_kit::kDefaultColor ? v.color : s.main;
  const Color trim = s.trim;
  const Color helmet = s.helmet;

  // On its bike, or standing where a show bike stands (it rides that one).
  const GameObject* bike = model_kit::IsKind(o.parent(), "bike") ? o.parent() : nullptr;
  if (!bike)
    for (GameObject* b : bikes_)
      if (Vec3::Distance(b->transform().position(), xf.p) <= 0.5f) {
        bike = b;
        break;
      }

  RiderPose pose;
  Placement frame = xf;
  if (!bike) {
    pose = PoseStanding();
    ShadowUnder(xf.p, xf.r * Vec3{0, 0, 1}, 0.35f, 0.3f, 1.8f);
  } else {
    frame = BikeFrame(*bike);
    const auto* bv = bike->GetComponent<engine::Visual>();
    const BikeShape shape = BikeShapeOf(bv ? bv->shade : 0);
    // Pose from the animator: ready, revving, launch, riding, shift pulse, lying down.
    float target = 20, feet = 1, bob = 0;
    if (auto* a = o.GetComponent<engine::Animator>()) {
      const float xoc = std::clamp(a->GetFloat("Xoc"), 0.0f, 1.0f);
      if (a->GetBool("SanSang")) target = 34 + 10 * xoc;
      bob = 0.012f * xoc * std::sin(static_cast<float>(realNow_) * 40.0f);
      if (a->GetBool("DeBa")) {
        target = 50;
        feet = 0;
      }
      if (a->GetBool("QuaSo")) target = 60;
      if (a->GetBool("NamXoe")) target = 84;
      if (a->GetBool("DaSo")) target -= 14;
    }
    RiderAnim& an = riderAnim_.try_emplace(&o, RiderAnim{target, feet}).first->second;
    if (!mirror_) {
      an.lean += (target - an.lean) * std::min(1.0f, frameDt_ * 12.0f);
      an.feet += (feet - an.feet) * std::min(1.0f, frameDt_ * 10.0f);
    }
    RiderStance stance;
    stance.lean = an.lean;
    stance.lying = std::clamp((an.lean - 64) / 18, 0.0f, 1.0f);
    stance.feetDown = an.feet;
    stance.bob = bob;
    pose = PoseOnBike(shape.fit, stance);
  }
  if (!mirror_) {
    SetHull(true, kOutline);
    DrawRiderBody(frame, pose, suit, trim, helmet);
    SetHull(false);
  }
  SetRim(0.6f, kRimLight);
  DrawRiderBody(frame, pose, suit, trim, helmet);
  SetRim(0, {});
}

}  // namespace render

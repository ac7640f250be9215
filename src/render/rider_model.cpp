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

// Leathers light enough to stand off the asphalt, a second colour for the
// forearms, shins and seat, a trim (hump, shoulders, sliders), the helmet.
struct Suit {
  Color main, second, trim, helmet;
};
constexpr Suit kSuits[] = {
    {{232, 232, 238, 255}, {40, 60, 150, 255}, {225, 55, 45, 255}, {225, 55, 45, 255}},
    {{250, 204, 30, 255}, {34, 34, 40, 255}, {240, 240, 244, 255}, {240, 240, 244, 255}},
    {{70, 205, 120, 255}, {236, 240, 236, 255}, {20, 70, 40, 255}, {250, 205, 30, 255}},
    {{255, 140, 40, 255}, {40, 40, 48, 255}, {240, 240, 244, 255}, {240, 240, 244, 255}},
    {{90, 185, 255, 255}, {230, 230, 235, 255}, {24, 40, 90, 255}, {250, 205, 30, 255}},
    {{238, 70, 80, 255}, {245, 245, 245, 255}, {40, 40, 48, 255}, {235, 235, 240, 255}},
};
constexpr int kSuitCount = sizeof(kSuits) / sizeof(kSuits[0]);
constexpr Color kVisor{28, 38, 60, 255};
constexpr Color kVisorGlint{150, 175, 215, 255};
constexpr Color kGlove{30, 30, 34, 255};
constexpr Color kBoot{26, 26, 30, 255};
constexpr Color kBootTrim{225, 225, 230, 255};
constexpr Color kOutline{236, 240, 248, 255};
constexpr Color kRimLight{255, 246, 232, 255};

Renderer::Placement BikeFrame(const Renderer& r, const GameObject& bike) {
  Renderer::Placement xf = r.DrawnPlacement(bike);
  if (auto* v = bike.GetComponent<engine::Visual>())
    xf.s = Vec3::Scale(xf.s, {v->size.x / 0.8f, v->size.y / 1.2f, v->size.z / 2.0f});
  return xf;
}

}  // namespace

void Renderer::DrawRiderBody(const Placement& f, const RiderPose& p, Color suit, Color second,
                             Color trim, Color helmet) {
  const Vec3 where = f.Apply(p.hip);
  const int sides = SidesFor(where, 0.1f * f.s.y, 5, 10);
  // Outline: the same body a little larger, far faces only, drawn first.
  float grow = 0;
  if (hull_) {
    Vec3 c = view_.ToCamera(where);
    grow = std::max(0.015f, c.z * 2.0f / view_.focal) / std::max(0.01f, f.s.y);
  }
  const int sl = std::max(6, sides + 2), st = std::max(4, sides / 2 + 2);
  const RiderBodyParts body = BodyOf(p);
  auto colour = [&](BodyPart::Stuff stuff) {
    switch (stuff) {
      case BodyPart::kLeather:
        return suit;
      case BodyPart::kLeather2:
        return second;
      case BodyPart::kTrim:
        return trim;
      case BodyPart::kGlove:
        return kGlove;
      case BodyPart::kBoot:
        return kBoot;
      case BodyPart::kHelmet:
        return helmet;
    }
    return suit;
  };
  for (int k = 0; k < body.count; ++k) {
    const BodyPart& part = body.parts[static_cast<size_t>(k)];
    const Color c = colour(part.stuff);
    if (part.kind == BodyPart::kEllipsoid) {
      const bool head = part.stuff == BodyPart::kHelmet;
      Ball(f, part.a, part.r + Vec3{grow, grow, grow}, c, part.turn, head ? sl + 4 : sl,
           head ? st + 2 : st);
      continue;
    }
    // A limb: its tube, and at an elbow or a knee a round end where the next one joins.
    Tube(f, part.a, part.b, part.ra + grow, part.rb + grow, sides, c, true);
    if (!part.joint) continue;
    const float r = part.rb + grow;
    Ball(f, part.b, {r, r, r}, c, {}, std::max(6, sides), 3);
  }
  if (hull_) return;
  const Quat look = body.look;
  // The visor: a band of the helmet's own curve across its front, a little
  // proud of it, with a glint along its top; a chin bar under it.
  constexpr int kLon = 6, kLat = 2;
  constexpr float kDeg = 3.14159265f / 180.0f;
  auto onHelmet = [&](float lon, float lat, float out) {
    const Vec3 d{std::sin(lon * kDeg) * std::cos(lat * kDeg) * 0.14f, std::sin(lat * kDeg) * 0.145f,
                 std::cos(lon * kDeg) * std::cos(lat * kDeg) * 0.16f};
    return f.Apply(p.head + look * (d * out));
  };
  const Vec3 centre = f.Apply(p.head);
  for (int i = 0; i < kLon; ++i)
    for (int j = 0; j < kLat; ++j) {
      const float l0 = -70 + 140.0f * static_cast<float>(i) / kLon;
      const float l1 = -70 + 140.0f * static_cast<float>(i + 1) / kLon;
      const float a0 = -18 + 34.0f * static_cast<float>(j) / kLat;
      const float a1 = -18 + 34.0f * static_cast<float>(j + 1) / kLat;
      Vec3 q[4] = {onHelmet(l0, a0, 1.02f), onHelmet(l1, a0, 1.02f), onHelmet(l1, a1, 1.02f),
                   onHelmet(l0, a1, 1.02f)};
      Face(q, 4, centre, j == kLat - 1 && i > 0 && i < kLon - 1 ? kVisorGlint : kVisor, kSolid,
           true, true, -0.04f);
    }
  // A stripe over the crown and a small spoiler at the back, in the trim.
  Ball(f, p.head + look * Vec3{0, 0.03f, -0.02f}, {0.142f, 0.028f, 0.15f}, Mix(helmet, trim, 0.75f),
       look, sl + 2, 2);
  Box(f, p.head + look * Vec3{0, 0.07f, -0.15f}, {0.14f, 0.025f, 0.05f}, Mix(helmet, trim, 0.75f),
      look * Quat::Euler(-20, 0, 0));
  // Boot toes in their trim; the leathers' stripes down the outside of each
  // arm and leg.
  auto stripe = [&](Vec3 a, Vec3 b, float ra, float rb, float side) {
    const Vec3 d = b - a;
    Tube(f, a + d * 0.12f + Vec3{side * ra * 0.92f, 0, 0},
         b - d * 0.12f + Vec3{side * rb * 0.92f, 0, 0}, 0.016f, 0.014f, 4, trim, false);
  };
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? 1.0f : -1.0f;
    const Vec3 foot = p.toe[i] - p.ankle[i];
    Ball(f, p.toe[i] - foot * 0.1f, {0.048f, 0.042f, 0.052f}, kBootTrim, Quat::LookRotation(foot),
         sl, 3);
    // The heel cup, what a rider behind sees of the boots.
    Ball(f, p.ankle[i] - foot.Normalized() * 0.045f, {0.05f, 0.05f, 0.03f}, kBootTrim,
         Quat::LookRotation(foot), sl, 3);
    stripe(p.hipJoint[i], p.knee[i], 0.09f, 0.07f, side);
    stripe(p.shoulder[i], p.elbow[i], 0.07f, 0.056f, side);
    stripe(p.elbow[i], p.hand[i], 0.056f, 0.045f, side);
  }
}

void Renderer::DrawRider(const Placement& xf, const engine::Visual& v, GameObject& o) {
  const Suit& s = kSuits[((v.variant % kSuitCount) + kSuitCount) % kSuitCount];
  Color suit = v.color != model_kit::kDefaultColor ? v.color : s.main;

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
    frame = BikeFrame(*this, *bike);
    const auto* bv = bike->GetComponent<engine::Visual>();
    const BikeShape shape = BikeShapeOf(bv ? bv->shade : 0);
    // The pose the animator asks for: at the line, revving, launch, riding,
    // the shift's pulse, lying down.
    RiderPoseName name = RiderPoseName::kIdle;
    float xoc = 0;
    if (auto* a = o.GetComponent<engine::Animator>()) {
      xoc = std::clamp(a->GetFloat("Xoc"), 0.0f, 1.0f);
      if (a->GetBool("SanSang")) name = xoc > 0.5f ? RiderPoseName::kRev : RiderPoseName::kReady;
      if (a->GetBool("DeBa")) name = RiderPoseName::kLaunch;
      if (a->GetBool("QuaSo")) name = RiderPoseName::kRide;
      if (a->GetBool("DaSo")) name = RiderPoseName::kShift;
      if (a->GetBool("NamXoe")) name = RiderPoseName::kLie;
    }
    const RiderStance want = StanceOf(name);
    RiderAnim& an =
        riderAnim_.try_emplace(&o, RiderAnim{want.lean, want.feetDown, want.lying}).first->second;
    if (!mirror_) {
      an.lean += (want.lean - an.lean) * std::min(1.0f, frameDt_ * 12.0f);
      an.feet += (want.feetDown - an.feet) * std::min(1.0f, frameDt_ * 10.0f);
      an.lying += (want.lying - an.lying) * std::min(1.0f, frameDt_ * 8.0f);
    }
    RiderStance stance{an.lean, an.lying, an.feet, 0};
    // Revving, the engine shakes the rider up off the seat, never into it.
    stance.bob = 0.012f * xoc * (0.5f + 0.5f * std::sin(static_cast<float>(realNow_) * 40.0f));
    pose = PoseOnBike(shape.fit, stance);
  }
  if (!mirror_) {
    SetHull(true, kOutline);
    DrawRiderBody(frame, pose, suit, s.second, s.trim, s.helmet);
    SetHull(false);
  }
  SetRim(0.6f, kRimLight);
  DrawRiderBody(frame, pose, suit, s.second, s.trim, s.helmet);
  SetRim(0, {});
}

}  // namespace render

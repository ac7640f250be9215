// Where a rider's joints are, and the body built on them: a torso pitched by
// the pose, arms reaching the grips and legs reaching the pegs (or the ground
// at the line) through two-bone reaches that bend at elbow and knee. Limbs
// keep their lengths in every pose; the pelvis sits on the seat and the chest
// stays off the tank. All points are in the bike model's frame: +z forward,
// +y up, +x the rider's right, origin on the ground between the wheels.
#pragma once

#include <array>
#include <cstdint>

#include "engine/math.h"

namespace render {

// Where a bike puts its rider; right-hand points, the left ones are mirrored.
struct RiderFit {
  engine::Vec3 seat;  // hip centre, seated: the pelvis resting on the seat
  engine::Vec3 grip;  // right grip
  engine::Vec3 peg;   // right footpeg (the ankle's place)
  float tankTop;      // the top of the tank where a rider lying down rests the chest
  engine::Vec3 ground;  // right foot down at the line (the ankle's place, on tiptoe)
};

// A part of the bike a rider's body must stay out of: a box in the model frame.
struct BikeSolid {
  engine::Vec3 lo, hi;
};

// A bike class's wheels, where it seats its rider and the solid parts round
// the rider (bike classes 0 open, 1 original, 2 two-stroke; anything else
// rides like the open class).
struct BikeShape {
  float wheelR = 0.33f;
  float tyreW = 0.13f;
  float frontZ = 0.72f, rearZ = -0.68f;  // axles, at height wheelR
  RiderFit fit;
  std::array<BikeSolid, 8> solids{};
  int solidCount = 0;
};
BikeShape BikeShapeOf(int bikeClass);

struct RiderBody {
  float spine = 0.48f;  // hip centre to shoulder centre
  float neck = 0.23f;   // shoulder centre to helmet centre
  float hipHalf = 0.11f, shoulderHalf = 0.19f;
  float thigh = 0.45f, shin = 0.45f;
  float upperArm = 0.29f, forearm = 0.31f;  // the forearm ends in the middle of the fist
  float foot = 0.2f;                        // ankle to toe
  float seatDepth = 0.1f;                   // hip joint above the seat
};

// What the pose asks for, already eased over time by the caller.
struct RiderStance {
  float lean = 30;     // torso pitch forward of upright, degrees
  float lying = 0;     // 0 seated .. 1 tucked flat on the tank
  float feetDown = 0;  // 0 on the pegs .. 1 on the ground (waiting at the line)
  float bob = 0;       // hip lift off the seat (revving shake), units, 0 or more
};

// The poses the rider's animation names; a stance each.
enum class RiderPoseName : std::uint8_t { kIdle, kReady, kRev, kLaunch, kRide, kShift, kLie };
constexpr int kRiderPoseCount = 7;
RiderStance StanceOf(RiderPoseName pose);
// a eased towards b by t (0..1), each part of the stance on its own.
RiderStance Blend(const RiderStance& a, const RiderStance& b, float t);

struct RiderPose {
  engine::Vec3 hip, chest, head;
  float lean = 0;  // the pitch actually used (a bike may need more to reach its grips)
  // [0] right, [1] left
  std::array<engine::Vec3, 2> hipJoint, knee, ankle, toe;
  std::array<engine::Vec3, 2> shoulder, elbow, hand;
  std::array<engine::Vec3, 2> footTarget;  // where the feet were sent (peg or ground)
};

// The knee (or elbow) of a two-bone reach from `root` towards `target`,
// bending towards `hint`; `end` gets where the reach ends (short of the
// target when it is out of reach).
engine::Vec3 TwoBone(engine::Vec3 root, engine::Vec3 target, float a, float b, engine::Vec3 hint,
                     engine::Vec3& end);

RiderPose PoseOnBike(const RiderFit& fit, const RiderStance& stance, const RiderBody& body = {});
// Standing beside nothing: the rider screen's show model.
RiderPose PoseStanding(const RiderBody& body = {});

// The body as drawn: leathers with a hump behind the neck, gloves, boots, a
// helmet. Each part is a tapered limb (a to b, radii ra and rb, round ends)
// or an ellipsoid (centre a, radii r, its axes turned by `turn`).
struct BodyPart {
  enum Kind : std::uint8_t { kLimb, kEllipsoid };
  // What it is made of: the leathers' main and second colour, the trim, gloves,
  // boots, the helmet.
  enum Stuff : std::uint8_t { kLeather, kLeather2, kTrim, kGlove, kBoot, kHelmet };
  Kind kind;
  Stuff stuff;
  engine::Vec3 a, b;
  float ra = 0, rb = 0;
  engine::Vec3 r{};
  engine::Quat turn{};
  bool joint = false;  // a limb whose far end is a joint, drawn round (elbow, knee)
};
constexpr int kBodyParts = 32;
struct RiderBodyParts {
  std::array<BodyPart, kBodyParts> parts{};
  int count = 0;
  engine::Quat torso{}, look{};  // the torso's turn (y along the spine) and the helmet's
};
RiderBodyParts BodyOf(const RiderPose& pose);

// How far a point is inside a solid (0 or less: outside).
float DepthInside(const BikeSolid& s, engine::Vec3 p);

}  // namespace render

// Where a rider's joints are: a torso pitched by the pose, arms reaching the
// grips and legs reaching the pegs (or the ground, or stretched over the tail)
// through two-bone reaches that bend at elbow and knee. Limbs keep their
// lengths in every pose. All points are in the bike model's frame: +z forward,
// +y up, +x the rider's right, origin on the ground between the wheels.
#pragma once

#include <array>

#include "engine/math.h"

namespace render {

// Where a bike puts its rider; right-hand points, the left ones are mirrored.
struct RiderFit {
  engine::Vec3 seat;  // hip centre, seated
  engine::Vec3 grip;  // right grip
  engine::Vec3 peg;   // right footpeg (the ankle's place)
  float tankTop;      // the chest stays above this when lying down
};

// A bike class's wheels and where it seats its rider (bike classes 0 open,
// 1 original, 2 two-stroke; anything else rides like the open class).
struct BikeShape {
  float wheelR = 0.33f;
  float tyreW = 0.13f;
  float frontZ = 0.72f, rearZ = -0.68f;  // axles, at height wheelR
  RiderFit fit;
};
BikeShape BikeShapeOf(int bikeClass);

struct RiderBody {
  float spine = 0.50f;  // hip centre to shoulder centre
  float neck = 0.20f;   // shoulder centre to helmet centre
  float hipHalf = 0.12f, shoulderHalf = 0.19f;
  float thigh = 0.44f, shin = 0.44f;
  float upperArm = 0.31f, forearm = 0.30f;
  float foot = 0.17f;
};

// What the pose asks for, already eased over time by the caller.
struct RiderStance {
  float lean = 30;    // torso pitch forward of upright, degrees
  float lying = 0;    // 0 seated .. 1 flat on the tank, legs stretched back
  float feetDown = 0; // 0 on the pegs .. 1 on the ground (waiting at the line)
  float bob = 0;      // hip lift (revving shake), units
};

struct RiderPose {
  engine::Vec3 hip, chest, head;
  float lean = 0;  // the pitch actually used (a bike may need more to reach its grips)
  // [0] right, [1] left
  std::array<engine::Vec3, 2> hipJoint, knee, ankle, toe;
  std::array<engine::Vec3, 2> shoulder, elbow, hand;
};

// The knee (or elbow) of a two-bone reach from `root` towards `target`,
// bending towards `hint`; `end` gets where the reach ends (short of the
// target when it is out of reach).
engine::Vec3 TwoBone(engine::Vec3 root, engine::Vec3 target, float a, float b, engine::Vec3 hint,
                     engine::Vec3& end);

RiderPose PoseOnBike(const RiderFit& fit, const RiderStance& stance, const RiderBody& body = {});
// Standing beside nothing: the rider screen's show model.
RiderPose PoseStanding(const RiderBody& body = {});

}  // namespace render

// The camera's view of the scene: world -> camera space -> screen pixels.
// Left-handed like the scenes: the camera looks down its +z, +y up, screen y
// grows downwards.
#pragma once

#include "engine/math.h"

namespace engine {
class Camera;
}

namespace render {

struct View {
  engine::Vec3 position{};
  engine::Quat toCamera{};   // inverse of the camera's world rotation
  float focal = 1;           // pixels per unit at depth 1
  float cx = 0, cy = 0;      // screen centre
  float nearZ = 0.3f, farZ = 2000;
  int width = 1, height = 1;

  // Vertical field of view in degrees; the horizontal one follows the aspect,
  // so a wider screen sees more of the sides, never less of the strip.
  static View Make(engine::Vec3 position, engine::Quat rotation, float fovDeg, float nearZ,
                   float farZ, int width, int height);
  // The scene camera's view; down to 4:3 it keeps the vertical field of view
  // (a wider screen sees more of the sides), a narrower one keeps the 4:3
  // view's sides and sees more above and below.
  static View FromCamera(const engine::Camera& camera, int width, int height);
  static View FromPose(const engine::Camera& camera, engine::Vec3 position, engine::Quat rotation,
                       int width, int height);

  engine::Vec3 ToCamera(engine::Vec3 world) const { return toCamera * (world - position); }
  // Screen point of a camera-space point in front of the camera (z > 0).
  engine::Vec2 Project(engine::Vec3 cam) const {
    float k = focal / cam.z;
    return {cx + cam.x * k, cy - cam.y * k};
  }
  // Screen point of a world point; false when it is behind the near plane.
  bool ProjectWorld(engine::Vec3 world, engine::Vec2& out) const {
    engine::Vec3 c = ToCamera(world);
    if (c.z < nearZ) return false;
    out = Project(c);
    return true;
  }
};

}  // namespace render

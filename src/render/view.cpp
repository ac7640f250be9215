/*
 * Builds the view that turns world points into screen pixels. FromCamera hands the camera object's
 * pose to FromPose, which has Make clamp the inputs and derive the focal length, then rescales it.
 */
#include "render/view.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/ui.h"
#include "engine/visual.h"

namespace render {

View View::Make(engine::Vec3 position, engine::Quat rotation, float fovDeg, float nearZ,
                float farZ, int width, int height) {
  View v;
  v.position = position;
  v.toCamera = rotation.Normalized().Inverse();
  // Keeps half between 0.5 and 85 degrees, where its tangent is positive and finite.
  if (fovDeg < 1) fovDeg = 1;
  if (fovDeg > 170) fovDeg = 170;
  float half = fovDeg * 0.5f * 3.14159265f / 180.0f;
  v.width = width < 1 ? 1 : width;
  v.height = height < 1 ? 1 : height;
  // At 90 degrees and 800 pixels high this is 400 / tan(45) = 400.
  v.focal = static_cast<float>(v.height) * 0.5f / std::tan(half);
  v.cx = static_cast<float>(v.width) * 0.5f;
  v.cy = static_cast<float>(v.height) * 0.5f;
  v.nearZ = nearZ > 0.01f ? nearZ : 0.01f;
  v.farZ = farZ > v.nearZ ? farZ : v.nearZ + 1;
  return v;
}

View View::FromCamera(const engine::Camera& camera, int width, int height) {
  const engine::Transform& t = camera.gameObject().transform();
  return FromPose(camera, t.position(), t.rotation(), width, height);
}

View View::FromPose(const engine::Camera& camera, engine::Vec3 position, engine::Quat rotation,
                    int width, int height) {
  View v = Make(position, rotation, camera.fieldOfView, camera.nearPlane, camera.farPlane, width,
                height);
  // The field of view belongs to the layout's band: a portrait screen sees
  // what a 4:3 one sees across, and more above and below.
  const float band = engine::ScreenRect(static_cast<float>(v.width), static_cast<float>(v.height)).h;
  // Focal is proportional to height, so this yields the focal of a screen band pixels high.
  v.focal *= band / static_cast<float>(v.height);
  return v;
}

}  // namespace render

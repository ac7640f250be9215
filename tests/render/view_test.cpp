// Projection of known points through the renderer's camera model.
#include <gtest/gtest.h>

#include "engine/math.h"
#include "render/view.h"

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using render::View;

TEST(renderView, KnownPointsLandWhereTheGeometrySays) {
  // 90 degrees vertical on a 200x100 screen: focal length 50 pixels.
  View v = View::Make({0, 0, 0}, Quat::Identity(), 90, 0.3f, 1000, 200, 100);
  struct Case {
    Vec3 world;
    float x, y;
  } cases[] = {
      {{0, 0, 10}, 100, 50},    // straight ahead: the centre
      {{10, 0, 10}, 150, 50},   // 45 degrees right
      {{0, 5, 10}, 100, 25},    // up is up the screen
      {{-4, -2, 4}, 50, 75},
  };
  for (const auto& c : cases) {
    Vec2 p;
    ASSERT_TRUE(v.ProjectWorld(c.world, p));
    EXPECT_NEAR(p.x, c.x, 1e-3f) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(p.y, c.y, 1e-3f);
  }
  Vec2 p;
  EXPECT_FALSE(v.ProjectWorld({0, 0, -5}, p)) << "behind the camera";
  EXPECT_FALSE(v.ProjectWorld({0, 0, 0.1f}, p)) << "inside the near plane";
}

TEST(renderView, FollowsTheCameraPoseAndKeepsTheVerticalFieldAtAnyAspect) {
  // Turned to look down +x from (5, 2, 0): a point 10 ahead at eye height is centred.
  View v = View::Make({5, 2, 0}, Quat::Euler(0, 90, 0), 60, 0.3f, 1000, 1280, 720);
  Vec2 p;
  ASSERT_TRUE(v.ProjectWorld({15, 2, 0}, p));
  EXPECT_NEAR(p.x, 640, 1e-2f);
  EXPECT_NEAR(p.y, 360, 1e-2f);
  // The same point up by tan(30) * distance sits on the top edge, whatever the width.
  for (int w : {960, 1280, 2400}) {
    View vw = View::Make({5, 2, 0}, Quat::Euler(0, 90, 0), 60, 0.3f, 1000, w, 720);
    ASSERT_TRUE(vw.ProjectWorld({15, 2 + 10 * std::tan(3.14159265f / 6), 0}, p));
    EXPECT_NEAR(p.y, 0, 0.05f) << w;
    EXPECT_NEAR(p.x, w / 2.0f, 0.05f) << w;
  }
}

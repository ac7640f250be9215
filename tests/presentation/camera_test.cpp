// Race camera: stillness before the launch, the opening swing, and the jump
// back to the stored blend.
#include <gtest/gtest.h>

#include <cmath>

#include "presentation/CameraController.h"
#include "presentation_fixture.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Forward anchor 10 ahead of the player looking +z, backward anchor 10 behind
// it looking +x: the camera's z tells the blend, b = (10 - z) / 20.
struct CameraScene {
  testing_support::HeadlessGame h;
  engine::GameObject *player = nullptr, *ai = nullptr, *camera = nullptr;
  CameraController* cam = nullptr;

  CameraScene() {
    pres_test::ResetRaceFlags();
    h.game.time().setTick(1.0 / 128);
    h.Load("s", [&](engine::Scene& s) {
      player = &s.CreateObject("Player1");
      player->transform().localPosition = {-2, 0, 0};
      ai = &s.CreateObject("AI");
      ai->transform().localPosition = {2, 0, 0};
      auto& fwd = s.CreateObject("fwd", player);
      fwd.transform().localPosition = {0, 1, 10};
      auto& back = s.CreateObject("back", player);
      back.transform().localPosition = {0, 1, -10};
      back.transform().localRotation = Quat::Euler(0, 90, 0);
      camera = &s.CreateObject("camera");
      camera->transform().localPosition = {7, 7, 7};
      cam = &camera->AddComponent<CameraController>();
      cam->player = player;
      cam->AI = ai;
      cam->ForwardCameraTransform = &fwd;
      cam->BackwardCameraTransform = &back;
      cam->DistanceRotation = 20;
      cam->TocDoXoayGoc = 0.5f;  // 1/256 of blend per frame
    });
  }
  ~CameraScene() { pres_test::ResetRaceFlags(); }
  float Blend() const { return (10 - (camera->transform().position().z - player->transform().position().z)) / 20; }
  void Opponent(float dz) { ai->transform().localPosition.z = player->transform().position().z + dz; }
};

TEST(presentationRaceCamera, StillUntilTheLaunch) {
  CameraScene t;
  t.Opponent(30);
  t.h.Ticks(50);
  EXPECT_EQ(t.camera->transform().position(), (Vec3{7, 7, 7}));
  EXPECT_FLOAT_EQ(t.cam->ViTriHienTai, 1);
}

TEST(presentationRaceCamera, OpeningSwingByWhereTheOpponentIs) {
  struct Row {
    float opponentDz;    // opponent relative to the player, held still
    int frames;
    float blend;         // camera blend after those frames
  };
  const Row rows[] = {
      {0, 1, 1 - 1.0f / 256},  // level: starts behind, swings towards 0.5
      {0, 64, 0.75f},
      {0, 128, 0.5f},
      {0, 300, 0.5f},          // stops at the target
      {20, 1, 1},              // D ahead: backward pose at once
      {45, 10, 1},
      {-10, 128, 0.5f},        // target 0.25, half-way there after a second
      {-25, 256, 0},           // solo: D behind, target 0, forward pose after 2 s
  };
  for (const Row& r : rows) {
    CameraScene t;
    t.Opponent(r.opponentDz);
    GameConTroller::BatDauChay = true;
    t.h.Ticks(r.frames);
    EXPECT_NEAR(t.Blend(), r.blend, 1e-4f) << "opponent " << r.opponentDz << ", " << r.frames << " frames";
    EXPECT_NEAR(t.camera->transform().position().y, 1, 1e-5f);
  }
}

TEST(presentationRaceCamera, OrientationBlendsBetweenTheAnchors) {
  CameraScene t;
  t.Opponent(20);
  GameConTroller::BatDauChay = true;
  t.h.Ticks(1);
  Vec3 f = t.camera->transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-5f);  // backward anchor looks along +x
  t.Opponent(-20);
  t.h.Ticks(128);  // swung half-way
  f = t.camera->transform().forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * 180 / 3.14159265f, 45, 0.01f);
}

TEST(presentationRaceCamera, RisingTargetIsTakenAtOnceFallingOneJumpsBackToTheStoredBlend) {
  CameraScene t;
  GameConTroller::BatDauChay = true;
  t.Opponent(0);
  t.h.Ticks(200);  // swung down to 0.5 and stopped
  float stored = t.cam->ViTriHienTai;
  EXPECT_NEAR(stored, 0.5f, 1.0f / 256);

  t.Opponent(12);  // target 0.8
  t.h.Ticks(1);
  EXPECT_NEAR(t.Blend(), 0.8f, 1e-4f);
  t.h.Ticks(100);
  EXPECT_NEAR(t.Blend(), 0.8f, 1e-4f);
  EXPECT_FLOAT_EQ(t.cam->ViTriHienTai, stored);

  t.Opponent(-12);  // target 0.2: back to the stored blend in one frame, then a swing
  t.h.Ticks(1);
  EXPECT_NEAR(t.Blend(), stored - 1.0f / 256, 1e-4f);
  t.h.Ticks(64);
  EXPECT_NEAR(t.Blend(), stored - 65.0f / 256, 1e-4f);
}

TEST(presentationRaceCamera, FollowsTheBikeAsItMoves) {
  CameraScene t;
  GameConTroller::BatDauChay = true;
  t.Opponent(20);
  t.h.Ticks(1);
  t.player->transform().localPosition.z = 500;
  t.ai->transform().localPosition.z = 520;
  t.h.Ticks(1);
  EXPECT_NEAR(t.camera->transform().position().z, 490, 1e-3f);
  EXPECT_NEAR(t.camera->transform().position().x, -2, 1e-5f);
}

}  // namespace

// The race camera keeps the rider a part of the picture: at no blend of its
// swing, at no wheelie pitch and at no moment of whole races, at any aspect,
// do the rider and the bike take more than about a third of the screen height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/visual.h"
#include "render/view.h"
#include "presentation/CameraController.h"
#include "race/race_rig.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kMostOfTheScreen = 1.0f / 3;
struct Aspect {
  int w, h;
};
constexpr Aspect kAspects[] = {{1080, 2340}, {1080, 1440}, {1440, 1080},
                               {1920, 1080}, {2340, 1080}, {2520, 1080}};

// The rider in the bike model's frame, every pose from sitting up to lying
// along the tank: feet on the pegs to the top of the helmet, heels to hands.
constexpr Vec3 kBoxMin{-0.35f, 0.4f, -0.6f}, kBoxMax{0.35f, 1.8f, 0.7f};

// Share of the screen height the box takes seen from `cam`; infinite when a
// corner is behind the near plane (the rider fills the view).
float ShareOfHeight(const engine::Camera& cam, Vec3 camPos, Quat camRot, Vec3 modelPos,
                    Quat modelRot, const Aspect& a) {
  render::View v = render::View::FromPose(cam, camPos, camRot, a.w, a.h);
  float top = std::numeric_limits<float>::max(), bottom = -top;
  for (int i = 0; i < 8; ++i) {
    Vec3 local{i & 1 ? kBoxMax.x : kBoxMin.x, i & 2 ? kBoxMax.y : kBoxMin.y,
               i & 4 ? kBoxMax.z : kBoxMin.z};
    engine::Vec2 p;
    if (!v.ProjectWorld(modelPos + modelRot * local, p))
      return std::numeric_limits<float>::infinity();
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return (bottom - top) / static_cast<float>(a.h);
}

class renderRaceCamera : public ::testing::Test {
 protected:
  race_rig::Rig rig;
  float worst = 0;
  std::string worstAt;

  void Measure(const engine::Camera& cam, Vec3 pos, Quat rot, const engine::GameObject& model,
               const std::string& what) {
    for (const Aspect& a : kAspects) {
      float share = ShareOfHeight(cam, pos, rot, model.transform().position(),
                                  model.transform().rotation(), a);
      if (share > worst) {
        worst = share;
        worstAt = what + " at " + std::to_string(a.w) + "x" + std::to_string(a.h);
      }
    }
  }
};

// Every pose the blend can take, with the bike level or lifted in a wheelie.
TEST_F(renderRaceCamera, NoBlendOfTheSwingComesTooClose) {
  rig.Start({});
  auto* cc = rig.scene().FindComponent<CameraController>();
  ASSERT_NE(cc, nullptr);
  const auto& cam = *cc->gameObject().GetComponent<engine::Camera>();
  engine::GameObject& model = rig.Obj("ShowOject");  // the player's, made first
  for (float pitch : {-20.0f, -10.0f, 0.0f, 10.0f}) {
    model.transform().localRotation = Quat::Euler(pitch, 0, 0);
    for (int i = 0; i <= 200; ++i) {
      const float b = static_cast<float>(i) / 200;
      Vec3 pos;
      Quat rot;
      cc->BlendPose(b, pos, rot);
      Measure(cam, pos, rot, model,
              "blend " + std::to_string(b) + ", pitch " + std::to_string(pitch));
    }
  }
  EXPECT_LE(worst, kMostOfTheScreen) << worstAt;
}

// Whole races where the opponent is ahead, level, behind and absent, through
// the launch, every shift, the finish and the slow motion.
TEST_F(renderRaceCamera, WholeRacesKeepTheRiderAThirdOfTheScreen) {
  struct Race {
    const char* name;
    race_rig::RaceSetup setup;
    float shiftAt;
  } races[] = {
      {"opponent ahead", {0, 3, 0, 19, 0, 0, 3}, 60},
      {"player ahead", {0, 19, 1, 0, 0, 0, 0}, 90},
      {"level, far", {0, 19, 0, 19, 0, 1, 1}, 88},
      {"solo", {0, 19, 0, 19, 1, 0, 1}, 88},
  };
  for (const Race& r : races) {
    SCOPED_TRACE(r.name);
    race_rig::Rig race;
    race.Start(r.setup);
    auto* cc = race.scene().FindComponent<CameraController>();
    ASSERT_NE(cc, nullptr);
    const auto& cam = *cc->gameObject().GetComponent<engine::Camera>();
    engine::GameObject& model = race.Obj("ShowOject");
    race.AutoShift(r.shiftAt);
    auto shift = race.each;
    race.each = [&] {
      shift();
      Measure(cam, cam.gameObject().transform().position(), cam.gameObject().transform().rotation(),
              model, std::string(r.name) + " at " + std::to_string(race.Now()) + " s");
    };
    race.GoodLaunch(false);
    ASSERT_TRUE(race.RunUntil([] { return GameConTroller::DaCoKetQua; }, 60));
    race.Run(4);
  }
  EXPECT_LE(worst, kMostOfTheScreen) << worstAt;
}

}  // namespace


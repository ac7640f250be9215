// Swept contacts and falling bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "engine/physics.h"
#include "engine/scene.h"

namespace {

// Runs small headless scenes and compares the contacts and resting places they produce with
// worked-out ones. Mover advances its object each tick and logs the name of whatever it begins to
// touch, so its list holds both the number and the order of contacts. Objects are built inside
// Load, and the pointers taken there are read once the ticks have run.
struct Mover : engine::Component {
  float speed = 0;
  std::vector<std::string> contacts;
  void Update() override { transform().MoveForward(speed * time().deltaTime()); }
  void OnContactBegin(engine::GameObject& other) override { contacts.push_back(other.name); }
};

// Speed times tick is the distance covered in one tick: 300 at 0.1 s jumps 30 units and 5000 at
// 0.05 s jumps 250, while a line is 0.1 thick. Testing boxes only where a tick ends would miss
// such lines.
struct CrossCase {
  float speed;
  double tick;
};

class LineCrossing : public ::testing::TestWithParam<CrossCase> {};

TEST_P(LineCrossing, ExactlyOneContactPerLineAndPassesThrough) {
  testing_support::HeadlessGame h;
  h.game.time().setTick(GetParam().tick);
  Mover* bike = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    auto& b = s.CreateObject("bike");
    b.AddComponent<engine::Body>().kinematic = true;
    b.AddComponent<engine::Collider>().size = {1, 1, 2};
    bike = &b.AddComponent<Mover>();
    bike->speed = GetParam().speed;
    for (auto [name, z] : {std::pair{"Vach_XuatPhat", 5.0f}, std::pair{"Vach_Dich", 60.0f}}) {
      auto& line = s.CreateObject(name);
      line.transform().localPosition = {0, 0, z};
      line.AddComponent<engine::Collider>().size = {10, 1, 0.1f};
    }
  });
  // Enough time for 100 units plus one more second, so the bike ends beyond the line at 60 at each
  // speed; at 2 units per second that is 51 s and 102 units.
  h.Seconds(100.0 / GetParam().speed + 1);
  // Comparing vectors also fixes the order: at 5000 the first tick sweeps both lines, and the
  // nearer one must still come first. At 2 the bike overlaps a line for many ticks and must report
  // it once.
  EXPECT_EQ(bike->contacts, (std::vector<std::string>{"Vach_XuatPhat", "Vach_Dich"}));
  EXPECT_GT(bike->transform().position().z, 60.0f);
}

INSTANTIATE_TEST_SUITE_P(SpeedsAndFrames, LineCrossing,
                         ::testing::Values(CrossCase{300, 0.1}, CrossCase{300, 1.0 / 120},
                                           CrossCase{2, 1.0 / 120}, CrossCase{5000, 0.05}));

// World boxes are measured once a tick, and again after a contact handler:
// what a handler moves or hides is what the pairs after it see, that tick.
TEST(Contacts, PairsAfterAHandlerSeeWhatItChanged) {
  struct Teleport : engine::Component {
    engine::GameObject* what = nullptr;
    engine::Vec3 to{};
    engine::GameObject* hide = nullptr;
    void OnContactBegin(engine::GameObject&) override {
      if (what) what->transform().localPosition = to;
      if (hide) hide->SetActive(false);
    }
  };
  for (bool hideInstead : {false, true}) {
    SCOPED_TRACE(hideInstead ? "hidden by the handler" : "moved by the handler");
    testing_support::HeadlessGame h;
    Mover* b = nullptr;
    h.Load("s", [&](engine::Scene& s) {
      auto body = [&](const char* name, engine::Vec3 at) -> engine::GameObject& {
        auto& o = s.CreateObject(name);
        o.transform().localPosition = at;
        o.AddComponent<engine::Body>().kinematic = true;
        o.AddComponent<engine::Collider>();
        return o;
      };
      auto line = [&](const char* name, float z) -> engine::GameObject& {
        auto& o = s.CreateObject(name);
        o.transform().localPosition = {0, 0, z};
        o.AddComponent<engine::Collider>().size = {10, 1, 0.1f};
        return o;
      };
      auto& a = body("a", {0, 0, 0});
      line("first", 0.2f);  // a touches it at once
      // The second line spans x from -5 to 5, so at x 50 this body touches nothing until the
      // handler moves it.
      auto& bo = body("b", {50, 0, 30});  // beside the second line
      b = &bo.AddComponent<Mover>();
      auto& second = line("second", 30);
      auto& t = a.AddComponent<Teleport>();
      if (hideInstead) {
        bo.transform().localPosition = {0, 0, 30};  // already on the second line
        t.hide = &bo;
      } else {
        t.what = &bo;
        t.to = second.transform().localPosition;  // a sideways hop onto it
      }
    });
    h.Ticks(1);
    if (hideInstead)
      EXPECT_TRUE(b->contacts.empty()) << "hidden before its pair came up";
    else
      EXPECT_EQ(b->contacts, std::vector<std::string>{"second"}) << "in the same tick";
  }
}

TEST(Bodies, LiftedAimPointFallsBackToItsFloor) {
  testing_support::HeadlessGame h;
  engine::Body* body = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    auto& bike = s.CreateObject("bike");
    bike.transform().localPosition = {0, 0, 50};
    auto& aim = s.CreateObject("DiemHuong", &bike);
    aim.transform().localPosition = {0, 1, 5};
    body = &aim.AddComponent<engine::Body>();
    body->gravity = 60;
    body->hasFloor = true;
    body->floorY = 1;
  });
  h.Ticks(1);
  body->SetVelocity({0, 40, 0});
  float peak = 0;
  // The flight lasts 2 * 40 / 60 = 1.33 s, so 240 ticks of 1/120 s leave time to land.
  for (int i = 0; i < 240; ++i) {
    h.Ticks(1);
    peak = std::max(peak, body->transform().localPosition.y);
  }
  // The rise is speed squared over twice gravity, 1600 / 120 = 13.33, for a peak near 14.33; the
  // slack absorbs stepping in whole ticks.
  EXPECT_NEAR(peak, 1 + 40.0f * 40.0f / (2 * 60), 0.5f);
  // Landing must put the height exactly on the floor and clear the speed, not leave the body a
  // step below it.
  EXPECT_FLOAT_EQ(body->transform().localPosition.y, 1);
  EXPECT_FLOAT_EQ(body->velocity.y, 0);
  EXPECT_FLOAT_EQ(body->transform().position().z, 55) << "moves in its parent's frame";
}

}  // namespace

// Hit-testing and finger routing: each pointer's release goes to the control
// it pressed, two thumbs hold two controls, hidden or covered controls are
// not hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "session/pointer_router.h"

using engine::GameObject;
using session::HitTest;
using session::PointerRouter;

namespace {

constexpr float kW = 1920, kH = 1080;  // one reference unit = one pixel

struct Log {
  std::vector<std::string> events;
};

GameObject& MakeButton(engine::Scene& s, const char* name, GameObject* parent, engine::Vec2 anchor,
                       Log& log) {
  GameObject& o = s.CreateObject(name, parent);
  auto& r = o.AddComponent<engine::RectTransform>();
  r.anchor = anchor;
  r.pivot = anchor;
  r.size = {300, 300};
  o.AddComponent<engine::Image>();
  auto& b = o.AddComponent<engine::Button>();
  std::string n = name;
  b.onPress.push_back([&log, n] { log.events.push_back(n + " down"); });
  b.onRelease.push_back([&log, n] { log.events.push_back(n + " up"); });
  return o;
}

struct Fixture {
  testing_support::HeadlessGame h;
  Log log;
  GameObject* left = nullptr;
  GameObject* right = nullptr;
  GameObject* slider = nullptr;
  GameObject* cover = nullptr;
  GameObject* hidden = nullptr;
  Fixture() {
    h.Load("pads", [this](engine::Scene& s) {
      GameObject& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<engine::RectTransform>().stretch = true;
      left = &MakeButton(s, "clutch", &canvas, {0, 1}, log);    // bottom-left 0..300
      right = &MakeButton(s, "throttle", &canvas, {1, 1}, log); // bottom-right
      hidden = &MakeButton(s, "shift", &canvas, {1, 1}, log);   // under the throttle, hidden
      hidden->SetActive(false);
      GameObject& sl = s.CreateObject("tune", &canvas);
      auto& r = sl.AddComponent<engine::RectTransform>();
      r.anchor = r.pivot = {0.5f, 0.5f};
      r.size = {1000, 60};
      sl.AddComponent<engine::Slider>();
      slider = &sl;
      // A panel over the top-right corner with a button beneath it.
      MakeButton(s, "under", &canvas, {1, 0}, log);
      GameObject& c = s.CreateObject("panel", &canvas);
      auto& cr = c.AddComponent<engine::RectTransform>();
      cr.anchor = cr.pivot = {1, 0};
      cr.size = {400, 400};
      c.AddComponent<engine::Image>();
      cover = &c;
    });
  }
};

}  // namespace

TEST(sessionPointer, HitTestFindsTheTopmostShownControl) {
  Fixture f;
  engine::Scene& s = f.h.scene();
  EXPECT_EQ(HitTest(s, 100, 1000, kW, kH), f.left);
  EXPECT_EQ(HitTest(s, 1800, 1000, kW, kH), f.right) << "the hidden shift beneath is not hit";
  EXPECT_EQ(HitTest(s, 960, 540, kW, kH), f.slider);
  EXPECT_EQ(HitTest(s, 1800, 100, kW, kH), nullptr) << "a panel on top covers the button";
  EXPECT_EQ(HitTest(s, 960, 100, kW, kH), nullptr) << "empty screen";
  f.hidden->SetActive(true);
  EXPECT_EQ(HitTest(s, 1800, 1000, kW, kH), f.hidden) << "shown later in the hierarchy: on top";
  f.hidden->GetComponent<engine::Button>()->interactable = false;
  EXPECT_EQ(HitTest(s, 1800, 1000, kW, kH), nullptr) << "a disabled control swallows the touch";
}

TEST(sessionPointer, TwoFingersHoldTwoControlsAndEachReleaseGoesToItsOwn) {
  Fixture f;
  PointerRouter r;
  engine::Game& g = f.h.game;
  r.Down(g, 7, 100, 1000, kW, kH);    // left thumb on the clutch
  r.Down(g, 9, 1800, 1000, kW, kH);   // right thumb on the throttle
  f.h.Ticks(1);
  EXPECT_EQ(f.log.events, (std::vector<std::string>{"clutch down", "throttle down"}));
  EXPECT_TRUE(f.left->GetComponent<engine::Button>()->pressed());
  EXPECT_TRUE(f.right->GetComponent<engine::Button>()->pressed());

  // The right thumb slides off its control and lifts: the throttle lets go, the
  // clutch stays held.
  r.Move(g, 9, 900, 200, kW, kH);
  r.Up(g, 9);
  f.h.Ticks(1);
  EXPECT_EQ(f.log.events.back(), "throttle up");
  EXPECT_TRUE(f.left->GetComponent<engine::Button>()->pressed());
  r.Up(g, 7);
  f.h.Ticks(1);
  EXPECT_EQ(f.log.events.back(), "clutch up");
  r.Up(g, 7);  // a second lift of the same finger does nothing
  f.h.Ticks(1);
  EXPECT_EQ(f.log.events.size(), 4u);
}

TEST(sessionPointer, AControlHeldByTwoPointersIsReleasedByTheLast) {
  Fixture f;
  PointerRouter r;
  engine::Game& g = f.h.game;
  r.Down(g, 1, 50, 1000, kW, kH);
  ASSERT_TRUE(r.DownOn(g, -100, *f.left));  // the clutch key as well
  r.Up(g, 1);
  f.h.Ticks(1);
  EXPECT_EQ(f.log.events, (std::vector<std::string>{"clutch down"}));
  r.Up(g, -100);
  f.h.Ticks(1);
  EXPECT_EQ(f.log.events, (std::vector<std::string>{"clutch down", "clutch up"}));
  EXPECT_FALSE(r.DownOn(g, -101, *f.hidden)) << "a key cannot press a hidden control";
}

TEST(sessionPointer, SliderFollowsTheDragAndPointersDieWithTheScene) {
  Fixture f;
  PointerRouter r;
  engine::Game& g = f.h.game;
  auto* s = f.slider->GetComponent<engine::Slider>();
  r.Down(g, 3, 460 + 250, 540, kW, kH);  // a quarter of the way along
  f.h.Ticks(1);
  EXPECT_NEAR(s->value(), 0.25f, 1e-3f);
  r.Move(g, 3, 460 + 900, 300, kW, kH);  // off the bar vertically still drags
  f.h.Ticks(1);
  EXPECT_NEAR(s->value(), 0.9f, 1e-3f);
  r.Move(g, 3, 5000, 300, kW, kH);
  f.h.Ticks(1);
  EXPECT_FLOAT_EQ(s->value(), 1.0f);

  r.Down(g, 4, 100, 1000, kW, kH);
  f.h.Load("other", [](engine::Scene& sc) { sc.CreateObject("nothing"); });
  // The held clutch belonged to the old scene: lifting must not touch it.
  r.Up(g, 4);
  r.Up(g, 3);
  f.h.Ticks(1);
  EXPECT_FALSE(r.Holding(4));
}


// Transforms, random draws, number formats and UI controls.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "common/game_fixture.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/format.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Checks each component separately, so a failure shows which axis is off. The default tolerance
// leaves room for float rounding in rotations and normalising.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Orientations are compared by where they send the forward axis and not by their components,
// because a quaternion and its negative describe the same rotation.
TEST(Transforms, BlendsOfPositionsAndOrientations) {
  // A quarter of the way along each axis: 2.5 of 10, 5 of 20 and -1 of -4.
  ExpectNear(Vec3::Lerp({0, 0, 0}, {10, 20, -4}, 0.25f), {2.5f, 5, -1});
  ExpectNear(Vec3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), {10, 0, 0});  // clamped

  Quat a = Quat::AngleAxis(0, {0, 1, 0});
  Quat b = Quat::AngleAxis(90, {0, 1, 0});
  Quat half = Quat::Nlerp(a, b, 0.5f);
  // Component-wise blend of two 90-degree-apart orientations lands on 45 degrees.
  ExpectNear(half * Vec3{0, 0, 1}, Quat::AngleAxis(45, {0, 1, 0}) * Vec3{0, 0, 1});
  // The plain average of these two quaternions is only about 0.924 long (the cosine of 22.5
  // degrees), so this fails if the blend is not normalised.
  EXPECT_NEAR(std::sqrt(Quat::Dot(half, half)), 1.0f, 1e-6f);
  // Opposite signs of the same orientation blend without flipping through zero.
  Quat negB{-b.x, -b.y, -b.z, -b.w};
  // The plain average of b and its negative is all zeros and cannot be normalised, so one of the
  // signs has to be turned before blending.
  ExpectNear(Quat::Nlerp(b, negB, 0.5f) * Vec3{0, 0, 1}, b * Vec3{0, 0, 1});
}

TEST(Transforms, ForwardMovementFacingAndHierarchy) {
  testing_support::HeadlessGame h;
  engine::GameObject *bike = nullptr, *model = nullptr, *aim = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    bike = &s.CreateObject("bike");
    model = &s.CreateObject("model", bike);
    aim = &s.CreateObject("aim", bike);
    aim->transform().localPosition = {0, 0, 5};
  });
  bike->transform().MoveForward(12);
  // The model's own local position is still zero, so all of its movement comes from the parent.
  ExpectNear(model->transform().position(), {0, 0, 12});
  aim->transform().localPosition.y = 5;  // a wheelie lift
  model->transform().LookAt(aim->transform());
  // The model is at (0, 0, 12) and the aim at (0, 5, 17). The difference (0, 5, 5) points along
  // (0, 1, 1).
  ExpectNear(model->transform().forward(), Vec3{0, 1, 1}.Normalized());
  EXPECT_FLOAT_EQ(Vec3::Distance(bike->transform().position(), {3, 4, 12}), 5);

  engine::GameObject* wheel = &h.scene().CreateObject("wheel", model);
  wheel->transform().Rotate({90, 0, 0});
  // A quarter turn about x takes +z to -y, which fixes the direction of rotation. The parent is
  // already tilted, so the local rotation is the one to check.
  ExpectNear(wheel->transform().localRotation * Vec3{0, 0, 1}, {0, -1, 0});
}

TEST(RandomDraws, InclusiveRangesAndSeededRepeatability) {
  // The fixed seed repeats the same draws in each run, so the tolerance on the counts below cannot
  // fail now and then by chance.
  engine::Random r(42);
  std::map<int, int> counts;
  for (int i = 0; i < 9000; ++i) counts[r.Range(1, 9)]++;
  // The map is ordered, so nine keys running from 1 to 9 mean that both ends can be drawn and
  // nothing outside them is.
  ASSERT_EQ(counts.size(), 9u);
  EXPECT_EQ(counts.begin()->first, 1);
  EXPECT_EQ(counts.rbegin()->first, 9);
  // 9000 draws over nine values give about 1000 each, with a standard deviation near 30, so 150 is
  // about five deviations.
  for (auto& [v, n] : counts) EXPECT_NEAR(n, 1000, 150) << v;
  for (int i = 0; i < 1000; ++i) {
    float f = r.Range(0.3f, 0.45f);
    EXPECT_GE(f, 0.3f);
    EXPECT_LE(f, 0.45f);
  }
  engine::Random a(7), b(7);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
}

TEST(NumberFormats, FixedPointAndComposite) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  };
  // Halves round away from zero: 84.5 gives 85 and -2.5 gives -3, where printf would usually give
  // 84 and -2. A negative value that rounds to zero loses its minus sign, and large numbers get no
  // group separators.
  for (const auto& c : {Case{84.4, 0, "84"}, Case{84.5, 0, "85"}, Case{3.0, 3, "3.000"},
                        Case{12.34567, 3, "12.346"}, Case{0.0004, 3, "0.000"},
                        Case{-0.2, 0, "0"}, Case{-2.5, 0, "-3"}, Case{1234567, 0, "1234567"}})
    EXPECT_EQ(engine::FormatFixed(c.v, c.decimals), c.text) << c.v;
  engine::NumberFormat comma{','};
  EXPECT_EQ(engine::FormatF3(9.5, comma), "9,500");
  double dt = 1.0 / 60;
  // 1000 / 60 is 16.67, shown with one decimal as 16.7, while the pattern "0." shows neither
  // decimals nor a point.
  EXPECT_EQ(engine::FormatComposite("{0:0.0} ms ({1:0.} fps)", {dt * 1000, 1 / dt}),
            "16.7 ms (60 fps)");
  // A placeholder whose index has no argument, or that holds no number, stays in the text as
  // written.
  EXPECT_EQ(engine::FormatComposite("{2} and {x}", {1.0}), "{2} and {x}");
}

TEST(Controls, EventsOnlyOnRealChangesAndOnlyForShownControls) {
  testing_support::HeadlessGame h;
  engine::Toggle* toggle = nullptr;
  engine::Slider* slider = nullptr;
  engine::GameObject* tobj = nullptr;
  int presses = 0, releases = 0, changes = 0, moves = 0;
  h.Load("s", [&](engine::Scene& s) {
    auto& b = s.CreateObject("clutch");
    auto& btn = b.AddComponent<engine::Button>();
    btn.onPress.push_back([&] { ++presses; });
    btn.onRelease.push_back([&] { ++releases; });
    tobj = &s.CreateObject("toggle");
    toggle = &tobj->AddComponent<engine::Toggle>();
    toggle->onValueChanged.push_back([&](bool) { ++changes; });
    slider = &s.CreateObject("slider").AddComponent<engine::Slider>();
    slider->onValueChanged.push_back([&](float) { ++moves; });
  });
  auto& sc = h.scene();
  h.game.PressControl(*sc.Find("clutch"));
  // Input sent through the game is held until a tick, so the press has not reached its handler
  // yet.
  EXPECT_EQ(presses, 0) << "applied at the next tick";
  h.Ticks(1);
  h.game.ReleaseControl(*sc.Find("clutch"));
  h.game.ReleaseControl(*tobj);  // a tap flips the toggle
  // 1.7 lies above the slider's range and must arrive as 1.
  h.game.SetSlider(*sc.Find("slider"), 1.7f);
  h.Ticks(1);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  // Both controls already hold these values, so the counts must stay at one change from the tap
  // and one from the slider input.
  toggle->SetIsOn(true);
  slider->SetValue(1.0f);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(moves, 1);
  toggle->interactable = false;
  toggle->Click();
  EXPECT_TRUE(toggle->isOn()) << "a locked toggle cannot be switched off by a tap";
  tobj->SetActive(false);
  // Unlocked again so that being hidden is the one thing left that can stop the next tap.
  toggle->interactable = true;
  h.game.ReleaseControl(*tobj);
  h.Ticks(1);
  EXPECT_TRUE(toggle->isOn()) << "hidden controls get no events";
}

// Set by id (looked up once) or by name: the same parameter, the same
// change time, and a bool rewritten with its own value is no change.
TEST(Animators, IdsReachTheSameParametersAsNames) {
  testing_support::HeadlessGame h;
  engine::Animator* ani = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    ani = &s.CreateObject("o").AddComponent<engine::Animator>();
    ani->AddBool("Idle").AddFloat("Xoc");
  });
  // An unknown name gives -1; known names are numbered from 0 in the order they were added.
  EXPECT_EQ(ani->Id("Missing"), -1);
  const int idle = ani->Id("Idle"), xoc = ani->Id("Xoc");
  ASSERT_EQ(idle, 0);
  ASSERT_EQ(xoc, 1);
  // Time passes before the first write and again before the repeated one. Otherwise a change time
  // that was never set, or one set again by the repeat, could look the same as the right one.
  h.Seconds(0.5);
  ani->SetBool(idle, true);
  const double at = ani->BoolChangedAt("Idle");
  EXPECT_NEAR(at, h.Now(), 1e-12);
  EXPECT_TRUE(ani->GetBool("Idle"));
  h.Seconds(0.5);
  ani->SetBool(idle, true);
  EXPECT_EQ(ani->BoolChangedAt("Idle"), at);
  ani->SetBool("Idle", false);
  EXPECT_FALSE(ani->GetBool(idle));
  ani->SetFloat(xoc, 0.75f);
  EXPECT_EQ(ani->GetFloat("Xoc"), 0.75f);
}

// A mixer written by id writes the same parameter, and its observer hears
// the parameter's name, as a write by name would.
TEST(Mixers, IdsReachTheSameParametersAsNames) {
  engine::AudioMixer m;
  m.Expose("Vol").Expose("Vol_Net", -80);
  EXPECT_EQ(m.Id("Pit_Net"), -1);
  const int net = m.Id("Vol_Net");
  ASSERT_EQ(net, 1);
  std::string heard;
  m.onWrite = [&](const engine::AudioMixer&, std::string_view name, float v) {
    // The cast to int keeps the expected text short; the float itself would be printed as
    // -12.000000.
    heard = std::string(name) + "=" + std::to_string(static_cast<int>(v));
  };
  m.SetFloat(net, -12.0f);
  float v = 0;
  ASSERT_TRUE(m.GetFloat("Vol_Net", v));
  EXPECT_EQ(v, -12.0f);
  EXPECT_EQ(heard, "Vol_Net=-12");
  m.Expose("Pit_Net");  // exposing more keeps the ids already handed out
  EXPECT_EQ(m.Id("Vol_Net"), net);
}

TEST(Layout, AnchoredRectsScaleWithScreenHeight) {
  testing_support::HeadlessGame h;
  engine::GameObject* bar = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    auto& panel = s.CreateObject("panel");
    auto& prt = panel.AddComponent<engine::RectTransform>();
    // Anchor and pivot are both the top left corner. Since y grows upwards, an offset of -40 puts
    // the panel's top edge 40 below the top of the screen.
    prt.anchor = {0, 1};
    prt.pivot = {0, 1};
    prt.offset = {40, -40};
    prt.size = {400, 100};
    bar = &s.CreateObject("bar", &panel);
    auto& brt = bar->AddComponent<engine::RectTransform>();
    brt.anchor = {0, 0.5f};
    brt.pivot = {0, 0.5f};
    brt.size = {400, 20};
  });
  // At a height of 1080 the scale is 1, so the lower edge lies at 1080 - 40 - 100 = 940. The width
  // of 2400 has no effect on a panel anchored to the left.
  engine::Rect panel = engine::LayoutRect(*h.scene().Find("panel"), 2400, 1080);
  EXPECT_FLOAT_EQ(panel.x, 40);
  EXPECT_FLOAT_EQ(panel.y, 1080 - 40 - 100);
  bar->transform().localScale.x = 0.25f;
  engine::Rect r = engine::LayoutRect(*bar, 1280, 720);
  // The scale is 720 / 1080, or two thirds. The bar's width becomes 400 * 0.25 * 2/3, about 66.7,
  // while its left edge stays on the panel's at about 26.7.
  float k = 720.0f / 1080;
  EXPECT_FLOAT_EQ(r.x, 40 * k);
  EXPECT_FLOAT_EQ(r.w, 100 * k) << "a bar grows from its pivot";
}

// Laid out by physical size: a small screen in CSS px sees the layout bigger,
// never so big that it stops fitting, and a big one fills its height as ever.
TEST(Layout, PhysicalScaleKeepsAPhoneReadableAndFitting) {
  struct Case {
    float w, h, density, k;  // pixels, pixels per CSS px, pixels per unit
  } cases[] = {
      {1280, 720, 1, 720.0f / 1080},       // a desktop window: its height decides
      {844, 390, 1, engine::kMinCssPerUnit},  // a phone in CSS px: the least size
      {2532, 1170, 3, 3 * engine::kMinCssPerUnit},  // the same phone in device pixels
      {2532, 1170, 0, 1170.0f / 1080},     // a scene not laid out by size
      {2532, 1170, std::nanf(""), 1170.0f / 1080},
      {568, 320, 1, 568.0f / engine::kMinLayoutUnitsW},  // too small: it still fits across
      {1600, 340, 1, 340.0f / engine::kMinLayoutUnitsH},  // too low: it still fits down
      {390, 844, 1, 390.0f / engine::kMinLayoutUnitsW},  // upright: its 4:3 band, fitted across
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.density));
    EXPECT_FLOAT_EQ(engine::UiScale(c.w, c.h, c.density), c.k);
    // Whatever the scale, the band holds a layout of the least size.
    const engine::Rect band = engine::ScreenRect(c.w, c.h);
    const float k = engine::UiScale(c.w, c.h, c.density);
    EXPECT_GE(band.w / k, engine::kMinLayoutUnitsW - 0.01f);
    EXPECT_GE(band.h / k, engine::kMinLayoutUnitsH - 0.01f);
  }
}

// A scene says whether it is laid out by size; the game's density then counts.
TEST(Layout, OnlyAPhysicalSceneTakesTheDensity) {
  testing_support::HeadlessGame h;
  engine::GameObject* box = nullptr;
  h.Load("s", [&](engine::Scene& s) {
    box = &s.CreateObject("box");
    box->AddComponent<engine::RectTransform>().size = {100, 100};
  });
  h.game.SetScreenDensity(2);
  EXPECT_FLOAT_EQ(engine::LayoutRect(*box, 1688, 780).w, 100 * 780.0f / 1080);
  h.scene().physicalLayout = true;
  EXPECT_FLOAT_EQ(engine::LayoutRect(*box, 1688, 780).w, 100 * 2 * engine::kMinCssPerUnit);
}

}  // namespace

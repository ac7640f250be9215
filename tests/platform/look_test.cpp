// What the front end draws: the span rasteriser's coverage, the two back ends
// agreeing, round wheels, riders standing off the dark strip (their poses are
// tests/render/rider_pose_test.cpp), plates that are opaque where nothing
// shows through, and drawing (with its shake) that never touches the game.
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "data/Pelnox.h"
#include "engine/animator.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "platform/sdl/offscreen.h"
#include "presentation/Character.h"
#include "render/soft_canvas.h"
#include "render/view.h"
#include "scenes/scenes.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

struct Frame {
  Frame(int w, int h) : w(w), h(h), px(static_cast<size_t>(w * h), 0xFF000000u) {
    canvas.Attach(px.data(), w, h, w);
  }
  int Red(int x, int y) const { return static_cast<int>((px[static_cast<size_t>(y * w + x)] >> 16) & 255); }
  int Count(int red) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += Red(x, y) == red;
    return n;
  }
  int w, h;
  std::vector<std::uint32_t> px;
  render::SoftCanvas canvas;
};

// The weights add up to 1, so the result runs from 0 to 1. The strip's own colour {52, 54, 60}
// gives about 0.21 and the dark bike's {40, 40, 46} about 0.16, both far below the 0.55 that a
// rider's edge has to pass.
float Luma(Color c) { return (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) / 255.0f; }

}  // namespace

TEST(platformSpans, ShapesThatShareAnEdgeNeitherOverlapNorLeaveAGap) {
  // Each quad is drawn as one polygon, then again cut along a diagonal into two
  // translucent triangles: those must cover exactly the same pixels, once each.
  const std::vector<std::vector<Vec2>> quads = {
      {{10.3f, 5.7f}, {50.2f, 8.1f}, {44.9f, 40.6f}, {7.5f, 33.3f}},
      {{32, 2}, {62, 32}, {32, 62}, {2, 32}},                        // a square on its corner
      {{20.5f, 1.5f}, {21.5f, 1.5f}, {25.5f, 60.5f}, {24.5f, 60.5f}},  // a sliver
      {{5, 5}, {60, 5}, {60, 6}, {5, 6}},                            // one row high
      {{0.2f, 0.2f}, {0.7f, 0.2f}, {0.7f, 0.7f}},                    // under a pixel
  };
  // Both frames are fresh for each shape, so a count belongs to that shape alone.
  for (size_t q = 0; q < quads.size(); ++q) {
    const auto& p = quads[q];
    Frame whole(64, 64), cut(64, 64);
    whole.canvas.Polygon(p.data(), static_cast<int>(p.size()), {255, 0, 0, 255});
    // A fan around p[0]: four corners give triangles 0-1-2 and 0-2-3, which share the diagonal
    // 0-2. The three-cornered shape gives a single triangle, so there it just compares opaque with
    // translucent coverage.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      const Vec2 tri[3] = {p[0], p[i], p[i + 1]};
      // The translucency makes overlap visible. One layer leaves red at 100; a second would lift
      // it to about 100 + 100 * 155 / 255, or 161, while an opaque fill would hide it.
      cut.canvas.Polygon(tri, 3, {255, 0, 0, 100});
    }
    const int once = 100;  // red 255 at alpha 100 over black
    int mismatched = 0, twice = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const bool in = whole.Red(x, y) == 255;
        mismatched += in != (cut.Red(x, y) != 0);
        // Counts any touched pixel that is not exactly 100, so a blend that rounds to 99 or 101
        // fails here too.
        twice += cut.Red(x, y) != 0 && cut.Red(x, y) != once;
      }
    EXPECT_EQ(mismatched, 0) << "quad " << q;
    EXPECT_EQ(twice, 0) << "quad " << q << ": a pixel was blended more than once";
  }
}

TEST(platformSpans, RectsEllipsesAndBlobsCoverWhatTheirGeometrySays) {
  struct Case {
    engine::Rect r;
    int pixels;  // centres inside [x, x + w) x [y, y + h)
  } cases[] = {
      {{2, 3, 10, 4}, 40},       {{2.5f, 3.5f, 10, 4}, 40}, {{2.6f, 3.0f, 0.8f, 2}, 0},
      {{2.4f, 3.0f, 0.2f, 2}, 2}, {{-5, -5, 10, 10}, 25},   {{60, 60, 10, 10}, 16},
  };
  for (const auto& c : cases) {
    Frame f(64, 64);
    f.canvas.Rect(c.r, {255, 0, 0, 255});
    EXPECT_EQ(f.Count(255), c.pixels) << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h;
  }
  Frame e(128, 128);
  e.canvas.Ellipse({14, 14, 100, 100}, {255, 0, 0, 255});
  EXPECT_NEAR(e.Count(255), 3.14159265f * 50 * 50, 0.01f * 3.14159265f * 50 * 50);

  // With a hole, exactly the pixels the hole's own ellipse would cover are left out.
  const engine::Rect outer{20.3f, 18.6f, 80, 80}, hole{17.1f, 12.4f, 80, 80};
  Frame ring(128, 128), full(128, 128), cover(128, 128);
  ring.canvas.Ellipse(outer, {255, 0, 0, 255}, &hole);
  full.canvas.Ellipse(outer, {255, 0, 0, 255});
  cover.canvas.Ellipse(hole, {255, 0, 0, 255});
  int wrong = 0, kept = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const bool want = full.Red(x, y) == 255 && cover.Red(x, y) == 0;
      wrong += want != (ring.Red(x, y) == 255);
      kept += want;
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(kept, 300) << "the crescent is there";

  // A soft blob peaks at its centre, falls off outward and stops at its rim.
  Frame b(128, 128);
  b.canvas.Blob({64, 64}, {40, 0}, {0, 20}, {255, 0, 0, 200}, render::Soft::kSmoke);
  EXPECT_NEAR(b.Red(64, 64), 200, 3);
  for (int x = 64; x < 103; ++x) EXPECT_GE(b.Red(x, 64), b.Red(x + 1, 64)) << x;
  EXPECT_EQ(b.Red(106, 64), 0);
  EXPECT_EQ(b.Red(64, 86), 0);
  EXPECT_GT(b.Red(64, 80), 0) << "the short axis reaches 20 pixels, not 40";
}

namespace {

// A bike with its rider on the race's strip, seen from behind and to the side
// as the race camera sees it.
struct StripScene {
  // The game owns the scene and its objects, so rider is valid only while this struct lives and
  // the scene stays loaded.
  testing_support::HeadlessGame h;
  GameObject* rider = nullptr;
  void Build(int suit, bool riding) {
    h.Load("strip", [&](engine::Scene& s) {
      GameObject& cam = s.CreateObject("cam");
      cam.transform().localPosition = {-3.0f, 2.3f, -5.2f};
      auto& c = cam.AddComponent<engine::Camera>();
      c.background = {120, 170, 230, 255};
      GameObject& target = s.CreateObject("target");
      target.transform().localPosition = {0, 0.8f, 0};
      // The target exists just to be aimed at. Both positions must be set before this call,
      // because the rotation is worked out from where the two objects stand.
      cam.transform().LookAt(target.transform());
      GameObject& strip = s.CreateObject("strip");
      auto& sv = strip.AddComponent<engine::Visual>();
      sv.kind = "strip";
      sv.color = {52, 54, 60, 255};
      sv.size = {10, 0.02f, 200};
      GameObject& bike = s.CreateObject("bike");
      auto& bv = bike.AddComponent<engine::Visual>();
      bv.kind = "bike";
      bv.size = {0.8f, 1.2f, 2.0f};
      bv.color = {40, 40, 46, 255};  // a dark bike, the hardest case for a dark suit
      // The rider is a child of the bike, so its position is relative to the bike, and the test
      // finds the bike again through parent().
      rider = &s.CreateObject("rider", &bike);
      rider->transform().localPosition = {0, 0.55f, -0.1f};
      auto& rv = rider->AddComponent<engine::Visual>();
      rv.kind = "rider";
      rv.variant = suit;
      auto& a = Character::DeclareParameters(rider->AddComponent<engine::Animator>());
      // This flag is set in both poses; the two below follow riding and are what sets the poses
      // apart.
      a.SetBool("SanSang", true);
      a.SetBool("DeBa", riding);
      a.SetBool("QuaSo", riding);
    });
  }
};

}  // namespace

TEST(platformRiderLook, EveryRiderStandsOffTheDarkStripInEveryPose) {
  // Three frames: the strip alone, with the bike, with bike and rider. Where
  // the rider's silhouette meets bare asphalt, its pixels must be light.
  sdlfront::Offscreen screen;
  std::string err;
  constexpr int kW = 960, kH = 540;
  ASSERT_TRUE(screen.Open(kW, kH, err)) << err;
  // Six suits in two poses make twelve scenes, each with a new game, while the one screen is
  // reused.
  for (int suit = 0; suit < 6; ++suit)
    for (bool riding : {false, true}) {
      StripScene sc;
      sc.Build(suit, riding);
      sc.h.Ticks(1);
      engine::Visual* riderLook = sc.rider->GetComponent<engine::Visual>();
      engine::Visual* bikeLook = sc.rider->parent()->GetComponent<engine::Visual>();
      // No tick runs between the three renders, so the game stands still and the pictures differ
      // by the visual switched off before each. The first two are kept as copies because more
      // drawing follows; nothing is drawn after the third.
      screen.Render(sc.h.game);
      const std::vector<std::uint8_t> all = screen.Pixels();
      // The rider goes first and the bike second, so that each picture differs from the one before
      // by a single object.
      riderLook->enabled = false;
      screen.Render(sc.h.game);
      const std::vector<std::uint8_t> bike = screen.Pixels();
      bikeLook->enabled = false;
      screen.Render(sc.h.game);
      const std::vector<std::uint8_t>& strip = screen.Pixels();
      // Adds up the red, green and blue differences and ignores alpha. A change of 10 in each
      // channel gives 30 and still counts as equal; 11 in each gives 33 and counts as different.
      auto differ = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int x,
                       int y) {
        const size_t i = static_cast<size_t>(y * kW + x) * 4;
        return std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
      };
      auto inside = [](int x, int y) { return x >= 0 && y >= 0 && x < kW && y < kH; };
      int edge = 0, light = 0, body = 0;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          if (!differ(all, bike, x, y)) continue;  // not the rider
          ++body;
          // A rider pixel is an edge pixel when one of its four direct neighbours looks the same
          // in all three pictures, meaning neither rider nor bike is drawn there. Rider pixels
          // that border only the bike or other rider pixels are left out.
          bool onAsphalt = false;
          const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
          for (int k = 0; k < 4; ++k)
            if (inside(nx[k], ny[k]) && !differ(all, bike, nx[k], ny[k]) &&
                !differ(bike, strip, nx[k], ny[k]))
              onAsphalt = true;
          if (!onAsphalt) continue;
          ++edge;
          const size_t i = static_cast<size_t>(y * kW + x) * 4;
          light += Luma({all[i], all[i + 1], all[i + 2], 255}) > 0.55f;
        }
      const std::string at = "suit " + std::to_string(suit) + (riding ? " riding" : " ready");
      // These two guards stop the ratio from being judged on a rider out of view or on a handful
      // of pixels.
      ASSERT_GT(body, 1500) << at << ": the rider is in view";
      ASSERT_GT(edge, 100) << at << ": and meets the strip somewhere";
      // Whole-number arithmetic: with 105 edge pixels the bound is 945 / 10 = 94, so at least 95
      // must be light.
      EXPECT_GT(light, edge * 9 / 10) << at << ": " << light << " of " << edge << " edge pixels light";
    }
}

TEST(platformWheels, AWheelAtFullScreenIsRound) {
  testing_support::HeadlessGame h;
  GameObject* wheel = nullptr;
  h.Load("wheel", [&](engine::Scene& s) {
    GameObject& cam = s.CreateObject("cam");
    cam.transform().localPosition = {1.1f, 0.33f, 0};
    cam.transform().localRotation = engine::Quat::Euler(0, -90, 0);  // looking down -x at the wheel
    cam.AddComponent<engine::Camera>().background = {200, 200, 200, 255};
    wheel = &s.CreateObject("wheel");
    wheel->transform().localPosition = {0, 0.33f, 0};
    auto& v = wheel->AddComponent<engine::Visual>();
    v.kind = "wheel";
    v.size = {0.12f, 0.66f, 0.66f};
  });
  sdlfront::Offscreen screen;
  std::string err;
  // 4:3: a narrower frame keeps the 4:3 view's sides and sees the wheel smaller.
  ASSERT_TRUE(screen.Open(800, 600, err)) << err;
  screen.Render(h.game);
  render::View view = render::View::FromCamera(*h.scene().FindComponent<engine::Camera>(), 800, 600);
  Vec2 c;
  ASSERT_TRUE(view.ProjectWorld(wheel->transform().position() + Vec3{0.06f, 0, 0}, c));
  // Walk out from the hub to the first background pixel at many angles.
  std::vector<float> radius;
  for (int k = 0; k < 90; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / 90;
    float r = 20;
    while (r < 320) {
      const Color p = screen.PixelAt(static_cast<int>(c.x + std::cos(a) * r), static_cast<int>(c.y + std::sin(a) * r));
      if (p.r > 150) break;
      r += 0.25f;
    }
    radius.push_back(r);
  }
  float lo = 1e9f, hi = 0, sum = 0;
  for (float r : radius) {
    lo = std::min(lo, r);
    hi = std::max(hi, r);
    sum += r;
  }
  const float mean = sum / static_cast<float>(radius.size());
  ASSERT_GT(mean, 150) << "the wheel fills the frame";
  EXPECT_LT((hi - lo) / mean, 0.02f) << "rim from " << lo << " to " << hi << " pixels";
}

TEST(platformPlates, NearlyOpaquePlatesAreDrawnOpaqueAndTranslucentOnesBlend) {
  struct Case {
    std::uint8_t alpha;
    bool showsThrough;
  } cases[] = {{255, false}, {235, false}, {224, false}, {200, true}, {120, true}};
  for (const auto& c : cases) {
    testing_support::HeadlessGame h;
    h.Load("plate", [&](engine::Scene& s) {
      // A pure red background against a plate with red 40 makes the red channel tell how much
      // shows through.
      s.CreateObject("cam").AddComponent<engine::Camera>().background = {255, 0, 0, 255};
      GameObject& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<engine::RectTransform>().stretch = true;
      GameObject& plate = s.CreateObject("plate", &canvas);
      plate.AddComponent<engine::RectTransform>().stretch = true;
      auto& img = plate.AddComponent<engine::Image>();
      img.color = {40, 48, 66, c.alpha};
    });
    sdlfront::Offscreen screen;
    std::string err;
    ASSERT_TRUE(screen.Open(64, 64, err)) << err;
    screen.Render(h.game);
    const Color p = screen.PixelAt(32, 32);
    // Blended at alpha 200, red would be 40 * 200 / 255 + 55, about 86. At 224 blending would
    // still give about 66, so a reading of 60 or less there means the plate was drawn solid.
    EXPECT_EQ(p.r > 60, c.showsThrough) << "alpha " << int(c.alpha) << ": red " << int(p.r);
  }
}

TEST(platformBackends, SdlTrianglesDrawTheSamePictureAsOurSpans) {
  // One game, two renderers stepped alike: the hardware back end (run here on
  // SDL's software renderer) must show what the software one shows.
  testing_support::HeadlessGame h;
  Pelnox::SetOpenDragBike(h.store, 1, 0);
  Pelnox::SetOpenDragBike(h.store, 0, 0);
  RegisterGameScenes(h.game);
  h.game.LoadScene("2k");
  sdlfront::Offscreen soft, sdl;
  std::string err;
  ASSERT_TRUE(soft.Open(320, 180, err, sdlfront::Backend::kSoftware)) << err;
  ASSERT_TRUE(sdl.Open(320, 180, err, sdlfront::Backend::kSdl)) << err;
  EXPECT_TRUE(soft.renderer().softwareCanvas());
  EXPECT_FALSE(sdl.renderer().softwareCanvas());
  h.Seconds(0.3);
  h.game.PressControl(*h.scene().Find("clutch"));
  for (int i = 0; i < 90; ++i) {  // into the countdown, revving smoke and all
    h.Ticks(2);
    soft.renderer().StepEffects(h.game);
    sdl.renderer().StepEffects(h.game);
    if (i == 20) h.game.PressControl(*h.scene().Find("throttle"));
  }
  soft.Render(h.game);
  sdl.Render(h.game);
  const auto& a = soft.Pixels();
  const auto& b = sdl.Pixels();
  long long sum = 0;
  int far = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(a[i + k] - b[i + k]));
    sum += d;
    far += d > 60;
  }
  const double pixels = static_cast<double>(a.size() / 4);
  EXPECT_LT(static_cast<double>(sum) / pixels, 6.0) << "mean difference per pixel";
  EXPECT_LT(far / pixels, 0.03) << far << " pixels differ by more than 60";
}

namespace {

// Moves its object along +z at a set speed every tick.
struct Travel : engine::Component {
  float speed = 0;
  void Update() override {
    // Scaled by the tick's length, so speed is in units per second whatever the tick rate.
    transform().localPosition.z += speed * game().time().deltaTime();
  }
};

}  // namespace

TEST(platformShake, TheDrawnViewShakesMoreTheFasterTheCameraGoesAndTheCameraNeverMoves) {
  float sway[3] = {};
  const float speeds[3] = {0, 35, 55};  // standing, mid-run, a bike's top speed
  for (int k = 0; k < 3; ++k) {
    testing_support::HeadlessGame h;
    GameObject* cam = nullptr;
    h.Load("run", [&](engine::Scene& s) {
      cam = &s.CreateObject("cam");
      cam->transform().localPosition = {0, 2, 0};
      cam->AddComponent<engine::Camera>();
      cam->AddComponent<Travel>().speed = speeds[k];
    });
    sdlfront::Offscreen screen;
    std::string err;
    ASSERT_TRUE(screen.Open(64, 36, err)) << err;
    for (int i = 0; i < 240; ++i) {
      h.Ticks(2);
      screen.renderer().StepEffects(h.game);
      const Vec3 before = cam->transform().position();
      screen.Render(h.game);
      ASSERT_EQ(cam->transform().position(), before) << "drawing moved the camera";
      if (i > 30)
        sway[k] = std::max(sway[k], Vec3::Distance(screen.renderer().lastView().position, before));
    }
  }
  EXPECT_EQ(sway[0], 0) << "a camera at rest does not shake";
  EXPECT_GT(sway[1], 0.0005f);
  EXPECT_GT(sway[2], sway[1] * 1.5f);
  EXPECT_LT(sway[2], 0.06f) << "a small shake, not a jolt";
}

TEST(platformRenderer, DrawingTheRaceChangesNothingInIt) {
  // The same race twice, once drawn every frame: same bikes, same camera,
  // same random numbers left, same result.
  auto race = [](bool draw) {
    testing_support::HeadlessGame h(7);
    Pelnox::SetOpenDragBike(h.store, 1, 4);
    Pelnox::SetOpenDragBike(h.store, 0, 9);
    RegisterGameScenes(h.game);
    h.game.LoadScene("2k");
    // Opened in both runs, even when nothing is drawn, so the runs differ only in the StepEffects
    // and Render calls.
    sdlfront::Offscreen screen;
    std::string err;
    EXPECT_TRUE(screen.Open(160, 90, err)) << err;
    // Entries must be in order of time, because the loop below stops at the first one that is not
    // yet due.
    struct At {
      double t;
      const char* control;
      bool press;
    } script[] = {{0.2, "clutch", true},   {0.4, "throttle", true}, {3.3, "throttle", false},
                  {4.2, "clutch", false}, {5.0, "shift", true},    {5.1, "shift", false},
                  {6.4, "shift", true},   {6.5, "shift", false}};
    size_t next = 0;
    for (int tick = 0; tick < 120 * 7; ++tick) {
      const double now = h.game.time().unscaledTime();
      // A loop rather than a single test, so entries that fall due in the same tick are all
      // carried out before it runs.
      while (next < sizeof(script) / sizeof(script[0]) && script[next].t <= now) {
        if (GameObject* c = h.scene().Find(script[next].control))
          script[next].press ? h.game.PressControl(*c) : h.game.ReleaseControl(*c);
        // Advances even when the control was not found; otherwise the loop would stay on that
        // entry for ever.
        ++next;
      }
      h.Ticks(1);
      if (draw && tick % 6 == 0) {
        screen.renderer().StepEffects(h.game);
        screen.Render(h.game);
      }
    }
    std::vector<float> state;
    for (const char* name : {"Player1", "AI", "Main Camera"}) {
      GameObject* o = h.scene().Find(name);
      // Without this check, an object missing from both runs would leave two equal, shorter lists
      // and the test would pass.
      EXPECT_NE(o, nullptr) << name;
      if (!o) continue;
      const Vec3 p = o->transform().position();
      const engine::Quat r = o->transform().rotation();
      state.insert(state.end(), {p.x, p.y, p.z, r.x, r.y, r.z, r.w});
    }
    // The next random number shows whether drawing used up any from the game's generator. Masked
    // to 24 bits, it is at most 16777215, which a float holds exactly, so no difference is lost in
    // the conversion.
    state.push_back(static_cast<float>(h.game.random().NextU32() & 0xFFFFFF));
    return state;
  };
  // Compared with no tolerance: 3 objects of 7 numbers plus the random one, 22 floats, must be
  // identical.
  EXPECT_EQ(race(true), race(false));
}

TEST(platformRenderer, TheSameRaceDrawsTheSamePicture) {
  // Two games in one process (their objects at other addresses): the smoke,
  // the shake and the streaks come out pixel for pixel the same.
  auto picture = [] {
    // Each call builds its own game from the same argument and its own screen, so no effects carry
    // over from the first picture to the second.
    testing_support::HeadlessGame h(3);
    Pelnox::SetOpenDragBike(h.store, 1, 2);
    Pelnox::SetOpenDragBike(h.store, 0, 5);
    RegisterGameScenes(h.game);
    h.game.LoadScene("2k");
    sdlfront::Offscreen screen;
    std::string err;
    EXPECT_TRUE(screen.Open(200, 112, err)) << err;
    h.Seconds(0.2);
    h.game.PressControl(*h.scene().Find("clutch"));
    h.Seconds(0.2);
    h.game.PressControl(*h.scene().Find("throttle"));
    for (int i = 0; i < 60; ++i) {  // a second of revving smoke
      h.Ticks(2);
      screen.renderer().StepEffects(h.game);
    }
    screen.Render(h.game);
    return screen.Pixels();
  };
  // Each byte has to match, with no margin as there is between the two back ends, since here the
  // same renderer draws both pictures.
  EXPECT_TRUE(picture() == picture());
}

#endif  // DRAGBIKE_HAVE_SDL

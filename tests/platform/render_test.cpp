// Pixels of frames drawn offscreen: a lit lamp shows its colour where the
// camera puts it, a bar's drawn length follows its scale and the race
// scene's start tree lights up.
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "common/game_fixture.h"
#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "platform/sdl/offscreen.h"
#include "session/pointer_router.h"
#include "session/save_notice.h"
#include "session/save_notice.h"
#include "render/view.h"
#include "scenes/scenes.h"

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The tolerance is inclusive and applies to each channel on its own; alpha is ignored. With tol
// 30, a red of 225 still matches 255, but one channel further off fails the match however close
// the other two are.
bool Near(Color a, Color b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string Str(Color c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// GoogleTest builds a new fixture for each test, so scenes, stored settings and renderer state do
// not carry over from one test to the next. The literals 640 and 360 in the tests below must stay
// equal to the size opened here, because projections and pixel scans rely on them.
class platformRender : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use the screen
  // without checking it again.
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(screen.Open(640, 360, err)) << err;
  }
  sdlfront::Offscreen screen;
  testing_support::HeadlessGame h;
};

}  // namespace

// The expected pixel comes from projecting the lamp's world position through the same camera, not
// from a fixed coordinate. The lamps sit symmetrically about the camera's axis, and the second
// half swaps which one is on, so a colour tied to one side of the frame cannot pass both halves.
TEST_F(platformRender, LitLampShowsItsColourAtItsProjectedPointAndADarkOneDoesNot) {
  GameObject *lit = nullptr, *dark = nullptr, *cam = nullptr;
  h.Load("lamps", [&](engine::Scene& s) {
    cam = &s.CreateObject("cam");
    cam->transform().localPosition = {0, 1.5f, -6};
    cam->AddComponent<engine::Camera>().background = {20, 30, 60, 255};
    GameObject& tree = s.CreateObject("tree");
    tree.transform().localPosition = {0, 0, 4};
    tree.AddComponent<engine::Visual>().kind = "tree_post";
    lit = &s.CreateObject("lampA", &tree);
    // Local to the tree, which is neither turned nor scaled: the lamp's world position is (-1, 2,
    // 4), ten units ahead of the camera along z.
    lit->transform().localPosition = {-1.0f, 2.0f, 0};
    dark = &s.CreateObject("lampB", &tree);
    dark->transform().localPosition = {1.0f, 2.0f, 0};
    for (GameObject* l : {lit, dark}) {
      auto& v = l->AddComponent<engine::Visual>();
      v.kind = "lamp";
      v.color = {255, 40, 30, 255};
      v.size = {0.5f, 0.5f, 0.2f};
    }
    // Switched off after being built like its twin, so the active flag is the only difference in
    // setup between them besides their side.
    dark->SetActive(false);
  });
  h.Ticks(1);
  screen.Render(h.game);
  auto& c = *cam->GetComponent<engine::Camera>();
  render::View v = render::View::FromCamera(c, 640, 360);
  Vec2 a, b;
  ASSERT_TRUE(v.ProjectWorld(lit->transform().position(), a));
  ASSERT_TRUE(v.ProjectWorld(dark->transform().position(), b));
  // The cast drops the fraction, which gives the pixel that contains the projected point.
  Color pa = screen.PixelAt(static_cast<int>(a.x), static_cast<int>(a.y));
  Color pb = screen.PixelAt(static_cast<int>(b.x), static_cast<int>(b.y));
  EXPECT_TRUE(Near(pa, {255, 40, 30, 255}, 30)) << Str(pa);
  // The threshold lies between the background's red of 20 and the lit lamp's accepted minimum of
  // 225, so an unlit lamp body may still be drawn as long as it does not glow.
  EXPECT_LT(pb.r, 110) << "a lamp that is off is dark: " << Str(pb);

  // Neither the camera nor the lamps move, so the points a and b stay valid for the second frame.
  dark->SetActive(true);
  lit->SetActive(false);
  h.Ticks(1);
  screen.Render(h.game);
  pa = screen.PixelAt(static_cast<int>(a.x), static_cast<int>(a.y));
  pb = screen.PixelAt(static_cast<int>(b.x), static_cast<int>(b.y));
  EXPECT_LT(pa.r, 110) << Str(pa);
  EXPECT_TRUE(Near(pb, {255, 40, 30, 255}, 30)) << Str(pb);
}

// The notice that progress is not being saved, on a phone held sideways: a
// plate under the HUD's top row, its words inside the plate and the screen,
// the rest of the frame as it was.
TEST(platformRenderNotice, TheSaveNoticeIsAPlateUnderTheHudOnAPhone) {
  sdlfront::Offscreen phone;
  std::string err;
  ASSERT_TRUE(phone.Open(844, 390, err)) << err;
  testing_support::HeadlessGame h;
  RegisterGameScenes(h.game);
  h.game.LoadScene("2k");
  h.Ticks(2);
  phone.Render(h.game);
  // A copy, so the renders in the loop cannot change the frame each notice is compared with. The
  // game is not ticked between the renders either, which leaves the notice as the difference
  // between the two pictures.
  const std::vector<std::uint8_t> plain = phone.Pixels();
  for (std::string_view notice : {session::SaveNotice::kNotSaved, session::SaveNotice::kTryingAgain}) {
    SCOPED_TRACE(std::string(notice));
    render::FrameOptions fo;
    fo.notice = notice;
    phone.Render(h.game, fo);
    const std::vector<std::uint8_t>& noticed = phone.Pixels();
    // Starting values for an empty result: if no white pixel is found, whiteRight - whiteLeft is
    // -845 and the width check below fails.
    int firstRow = -1, lastRow = -1, whiteLeft = 844, whiteRight = -1;
    for (int y = 0; y < 390; ++y) {
      for (int x = 0; x < 844; ++x) {
        // Pixels are four bytes each, stored row by row: pixel (2, 1) starts at byte (844 + 2) * 4
        // = 3384.
        const std::size_t i = (static_cast<std::size_t>(y) * 844 + static_cast<std::size_t>(x)) * 4;
        // Three bytes are compared, so a change in the fourth alone does not count as a drawn
        // pixel.
        if (std::memcmp(&plain[i], &noticed[i], 3) == 0) continue;
        if (firstRow < 0) firstRow = y;
        lastRow = y;
        // Near-white among the changed pixels is taken as lettering; the other changed pixels
        // count towards the plate's rows but not towards the width of the words.
        if (noticed[i] > 240 && noticed[i + 1] > 240 && noticed[i + 2] > 240) {
          whiteLeft = std::min(whiteLeft, x);
          whiteRight = std::max(whiteRight, x);
        }
      }
    }
    // In whole pixels, the changed rows must lie between 78 and 130, and the white ones must span
    // more than 281 columns.
    EXPECT_GE(firstRow, 390 / 5) << "over the HUD's top row";
    EXPECT_LE(lastRow, 390 / 3) << "more than a line's plate";
    EXPECT_GT(whiteRight - whiteLeft, 844 / 3) << "the words are not there";
    EXPECT_GT(whiteLeft, 8);
    EXPECT_LT(whiteRight, 844 - 8) << "the words run off the screen";
  }
}

TEST_F(platformRender, BarsDrawTheFractionTheirScaleShows) {
  GameObject* bar = nullptr;
  h.Load("bar", [&](engine::Scene& s) {
    GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>().stretch = true;
    GameObject& back = s.CreateObject("back", &canvas);
    auto& br = back.AddComponent<engine::RectTransform>();
    // Anchored and pivoted at the corner, the back plate covers about x 33 to 367 and y 33 to 67,
    // so the row 50 scanned below runs through its middle.
    br.anchor = br.pivot = {0, 0};
    br.offset = {100, 100};
    br.size = {1000, 100};
    back.AddComponent<engine::Image>().color = {0, 0, 80, 255};
    bar = &s.CreateObject("fill", &back);
    auto& r = bar->AddComponent<engine::RectTransform>();
    // The pivot is on the left edge, so scaling x moves the right end and leaves the left end in
    // place.
    r.anchor = r.pivot = {0, 0.5f};
    r.size = {1000, 100};
    bar->AddComponent<engine::Image>().color = {0, 255, 0, 255};
  });
  // 360 pixels high: one reference unit is a third of a pixel; the bar is
  // 333 pixels long at full scale, starting at x 33.
  for (float f : {0.0f, 0.25f, 0.6f, 1.0f}) {
    bar->transform().localScale = {f, 1, 1};
    screen.Render(h.game);
    int green = 0;
    for (int x = 0; x < 640; ++x)
      if (Near(screen.PixelAt(x, 50), {0, 255, 0, 255}, 20)) ++green;
    // At 0.25 about 83 green pixels are expected, at 0.6 about 200. The two pixels of slack allow
    // for partly covered ends; the plate behind is blue and is never counted.
    EXPECT_NEAR(green, 1000.0f / 3 * f, 2.0f) << f;
  }
}

TEST_F(platformRender, RaceCountdownLightsTheTopLampOfTheStartTree) {
  Pelnox::SetOpenDragBike(h.store, 1, 0);
  Pelnox::SetOpenDragBike(h.store, 0, 0);
  RegisterGameScenes(h.game);
  h.game.LoadScene("2k");
  // The scene runs for a moment before the press, and the press must come before the search for a
  // lamp, since the countdown starts from the clutch.
  h.Seconds(0.3);
  GameObject* clutch = h.scene().Find("clutch");
  ASSERT_NE(clutch, nullptr);
  h.game.PressControl(*clutch);
  h.Seconds(0.2);  // the first countdown step lights the top lamp
  GameObject* lamp = nullptr;
  engine::Color lampColor{};
  // Looks for any active lamp rather than a named one; if several were lit, the last in the
  // scene's list would be used. The colour is taken from the same object, so the pixel check
  // follows the scene's own setting.
  for (const auto& o : h.scene().objects())
    if (auto* v = o->GetComponent<engine::Visual>(); v && v->kind == "lamp" && o->activeInHierarchy()) {
      lamp = o.get();
      lampColor = v->color;
    }
  ASSERT_NE(lamp, nullptr) << "no lamp lit after the clutch press";
  screen.Render(h.game);
  const engine::Camera* cam = h.scene().FindComponent<engine::Camera>();
  ASSERT_NE(cam, nullptr);
  render::View v = render::View::FromCamera(*cam, 640, 360);
  Vec2 p;
  ASSERT_TRUE(v.ProjectWorld(lamp->transform().position(), p));
  // Checked before the pixel is read, because a point can project successfully and still fall
  // outside the frame.
  ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < 640 && p.y < 360) << "the tree is in view";
  Color px = screen.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  EXPECT_TRUE(Near(px, lampColor, 40)) << Str(px) << " vs " << Str(lampColor);

  // And the first HUD bar is drawn as long as its scale says.
  GameObject* bar = h.scene().Find("sliPhanTramTocDo");
  ASSERT_NE(bar, nullptr);
  // The expected width comes from the layout code and the measured one from the drawn pixels, so
  // the two are compared independently of each other.
  engine::Rect r = engine::LayoutRect(*bar, 640, 360);
  Color fill = bar->GetComponent<engine::Image>()->color;
  int y = static_cast<int>(r.y + r.h / 2), drawn = 0;
  for (int x = 0; x < 640; ++x)
    if (Near(screen.PixelAt(x, y), fill, 40)) ++drawn;
  EXPECT_NEAR(drawn, r.w, 3.0f) << "bar scale " << bar->transform().localScale.x;
}

// A label shown again pops in, but its letters stay inside its rectangle: a
// prompt that nearly fills its plate at a screen edge once grew past the edge.
TEST_F(platformRender, PopInGrowsALabelOnlyAsFarAsItsRectangle) {
  // The long text has almost no room inside its rectangle, the short one has plenty. The first
  // case tests the limit on growth; the second makes sure the limit has not simply switched the
  // pop off.
  struct Case {
    const char* text;
    bool roomToGrow;
  } cases[] = {{"REV WITH THROTTLE", false}, {"GO", true}};
  for (const Case& c : cases) {
    GameObject* label = nullptr;
    h.Load("pop", [&](engine::Scene& s) {
      GameObject& canvas = s.CreateObject("Canvas");
      canvas.AddComponent<engine::RectTransform>().stretch = true;
      label = &s.CreateObject("prompt", &canvas);
      auto& r = label->AddComponent<engine::RectTransform>();
      r.anchor = r.pivot = {0.5f, 0.5f};
      // At a third of a pixel per unit this is about 173 by 27 pixels, centred, so x runs from
      // about 233 to 407.
      r.size = {520, 80};  // the race prompts' plate
      auto& t = label->AddComponent<engine::Text>();
      t.text = c.text;
      t.fontSize = 46;
      t.bold = true;
    });
    const engine::Rect r = engine::LayoutRect(*label, 640, 360);
    // The ink's left and right ends on the label's middle rows.
    auto inkSpan = [&](int& left, int& right) {
      screen.Render(h.game);
      // Inverted on purpose: with no ink left stays greater than right, which the ASSERT_LE below
      // reports. Columns are scanned across the whole screen, so ink outside the rectangle is
      // measured too.
      left = 640, right = -1;
      for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = 0; x < 640; ++x)
          if (screen.PixelAt(x, y).r > 128) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
    };
    int restLeft = 0, restRight = 0, popLeft = 0, popRight = 0;
    inkSpan(restLeft, restRight);  // up from the first frame: no pop
    label->SetActive(false);
    // Nothing is read from this frame, but it must be drawn: the renderer has to see the label
    // hidden before showing it again counts as a new appearance.
    screen.Render(h.game);
    label->SetActive(true);
    inkSpan(popLeft, popRight);  // just shown again: the pop is at its largest
    ASSERT_LE(restLeft, restRight) << c.text << " drew nothing";
    EXPECT_GE(popLeft, static_cast<int>(r.x) - 1) << c.text;
    EXPECT_LE(popRight, static_cast<int>(r.x + r.w) + 1) << c.text;
    if (c.roomToGrow) {
      // The popped ink must be over a quarter wider than at rest: a word 20 pixels wide has to
      // pass 25.
      EXPECT_GT(popRight - popLeft, (restRight - restLeft) * 5 / 4) << c.text << " did not pop";
    }
  }
}

// Mixes non-finite and huge values in world positions and in a UI scale, then checks that a sound
// lamp in the same scene still reaches its pixel.
TEST_F(platformRender, BrokenTransformsAreSkippedAndTheRestStillDraws) {
  GameObject* good = nullptr;
  h.Load("broken", [&](engine::Scene& s) {
    GameObject& cam = s.CreateObject("cam");
    cam.transform().localPosition = {0, 1, -5};
    cam.AddComponent<engine::Camera>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (Vec3 p : {Vec3{nan, 0, 3}, Vec3{0, inf, 3}, Vec3{1e30f, 0, 3}, Vec3{0, 1, 0}}) {
      GameObject& o = s.CreateObject("lamp");
      o.transform().localPosition = p;
      auto& v = o.AddComponent<engine::Visual>();
      v.kind = "lamp";
      v.color = {255, 40, 30, 255};
      // Of the four positions only the last has y equal to 1, so this picks the sound lamp. It is
      // straight ahead of the camera, five units away.
      if (p.y == 1) good = &o;
    }
    GameObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>().stretch = true;
    GameObject& bar = s.CreateObject("bar", &canvas);
    bar.AddComponent<engine::RectTransform>();
    bar.AddComponent<engine::Image>();
    bar.AddComponent<engine::Text>().text.push_back('x');  // not = "x": GCC 12 -O3 misreads it (-Wrestrict)
    bar.transform().localScale = {nan, inf, 1};
  });
  screen.Render(h.game);
  render::View v = render::View::FromCamera(*h.scene().FindComponent<engine::Camera>(), 640, 360);
  Vec2 p;
  ASSERT_TRUE(v.ProjectWorld(good->transform().position(), p));
  Color px = screen.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  EXPECT_TRUE(Near(px, {255, 40, 30, 255}, 30)) << Str(px);
}

#endif  // DRAGBIKE_HAVE_SDL

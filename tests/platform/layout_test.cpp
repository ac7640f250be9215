// Every screen of the game at phone and monitor aspects: what is shown stays
// on screen, and no two controls (nor a control and a label outside it)
// overlap, so every touch lands on the control the player sees.
// Built only with the window front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "data/Pelnox.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/sdl/text.h"
#include "platform/sdl/ui_walk.h"
#include "scenes/scenes.h"

using engine::GameObject;
using engine::Rect;

namespace {

struct Aspect {
  int w, h;
};
// 9:19.5 and 3:4 upright phones and tablets, 4:3, 16:9, 19.5:9 and 21:9,
// and the window sizes people use.
constexpr Aspect kAspects[] = {{1080, 2340}, {1080, 2400}, {1080, 1440}, {1440, 1080},
                               {1920, 1080}, {2340, 1080}, {2520, 1080}, {2400, 1080},
                               {1280, 960},  {1280, 720},  {1280, 1024}};

bool IsControl(const GameObject& o) {
  return o.GetComponent<engine::Button>() || o.GetComponent<engine::Toggle>() ||
         o.GetComponent<engine::Slider>();
}
bool Inside(const GameObject& o, const GameObject* ancestor) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}
bool Overlap(const Rect& a, const Rect& b) {
  const float e = 0.5f;  // touching edges are fine
  return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}
std::string Describe(const GameObject& o, const Rect& r) {
  return o.name + " [" + std::to_string(static_cast<int>(r.x)) + "," +
         std::to_string(static_cast<int>(r.y)) + " " + std::to_string(static_cast<int>(r.w)) +
         "x" + std::to_string(static_cast<int>(r.h)) + "]";
}

// Where a label's letters are drawn: its text's size at its font size,
// aligned in its rectangle, never wider than the rectangle (long text shrinks).
Rect InkBox(sdlfront::TextCache& fonts, const engine::Text& t, Rect r, float sw, float sh) {
  int tw = 0, th = 0;
  int px = static_cast<int>(t.fontSize * engine::UiScale(sw, sh) + 0.5f);
  if (!fonts.Measure(t.text, px, t.bold, tw, th)) return r;
  float w = std::min(static_cast<float>(tw), r.w), ht = static_cast<float>(th);
  if (static_cast<float>(tw) > r.w) ht *= r.w / static_cast<float>(tw);
  float x = r.x;
  if (t.align == engine::TextAlign::Center) x = r.x + (r.w - w) / 2;
  if (t.align == engine::TextAlign::Right) x = r.x + r.w - w;
  return {x, r.y + (r.h - ht) / 2, w, ht};
}

// Checks the scene's current screen at every aspect.
void CheckScreen(const engine::Scene& scene, const std::string& what) {
  static sdlfront::TextCache fonts;
  static bool opened = [] {
    std::string err;
    return fonts.Open(err);
  }();
  ASSERT_TRUE(opened) << "fonts-dejavu-core is needed to measure labels";
  for (const Aspect& a : kAspects) {
    const float w = static_cast<float>(a.w), h = static_cast<float>(a.h);
    struct Shown {
      GameObject* o;
      Rect r;
      bool control;
      bool label;
    };
    std::vector<Shown> shown;
    sdlfront::ForEachShown(scene, [&](GameObject& o, int) {
      auto* rt = o.GetComponent<engine::RectTransform>();
      if (!rt || rt->stretch) return;
      bool control = IsControl(o);
      auto* t = o.GetComponent<engine::Text>();
      bool label = t && !t->text.empty();
      bool image = o.GetComponent<engine::Image>() != nullptr;
      if (!control && !label && !image) return;
      Rect r = engine::LayoutRect(o, w, h);
      if (r.w <= 0 || r.h <= 0) return;  // an empty bar
      if (label && !control && !image) r = InkBox(fonts, *t, r, w, h);
      shown.push_back({&o, r, control, label});
    });
    std::string at = what + " at " + std::to_string(a.w) + "x" + std::to_string(a.h) + ": ";
    for (const auto& s : shown) {
      EXPECT_TRUE(s.r.x >= -0.5f && s.r.y >= -0.5f && s.r.x + s.r.w <= w + 0.5f &&
                  s.r.y + s.r.h <= h + 0.5f)
          << at << Describe(*s.o, s.r) << " is off screen";
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        const Shown &p = shown[i], &q = shown[j];
        if (!p.control && !q.control) continue;
        if (!(p.control || p.label) || !(q.control || q.label)) continue;
        if (Inside(*p.o, q.o) || Inside(*q.o, p.o)) continue;
        EXPECT_FALSE(Overlap(p.r, q.r))
            << at << Describe(*p.o, p.r) << " overlaps " << Describe(*q.o, q.r);
      }
  }
}

class platformLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    Pelnox::SetOpenDragBike(h.store, 1, 0);
    Pelnox::SetOpenDragBike(h.store, 0, 0);
    RegisterGameScenes(h.game);
  }
  void Tap(const char* name) {
    GameObject* o = h.scene().Find(name);
    ASSERT_NE(o, nullptr) << name;
    h.game.PressControl(*o);
    h.game.ReleaseControl(*o);
    h.Ticks(2);
  }
  testing_support::HeadlessGame h;
};

}  // namespace

TEST_F(platformLayout, RaceScreensFitEveryAspect) {
  h.game.LoadScene("2k");
  h.Seconds(0.3);
  CheckScreen(h.scene(), "race, clutch only");
  GameObject* clutch = h.scene().Find("clutch");
  ASSERT_NE(clutch, nullptr);
  h.game.PressControl(*clutch);
  h.Seconds(0.5);
  CheckScreen(h.scene(), "race, clutch held");
  h.game.ReleaseControl(*clutch);
  h.Seconds(0.5);
  CheckScreen(h.scene(), "race, launched");
  Tap("pause");
  CheckScreen(h.scene(), "race, paused");
}

TEST_F(platformLayout, MenuScreensFitEveryAspect) {
  const char* screens[] = {nullptr, "btn_race", "btn_championship", "btn_garage", "btn_rider",
                           "btn_tuning"};
  for (const char* open : screens) {
    h.game.LoadScene("MenuGame");
    h.Ticks(2);
    if (open) Tap(open);
    CheckScreen(h.scene(), open ? open : "main menu");
  }
}

#endif  // DRAGBIKE_HAVE_SDL

/*
 * Measures a screen's layout at each size in kPhones and raises a test failure for text or
 * controls that are too small, off screen or in each other's way. CheckScreen gets its rectangles
 * from At, judges them with the small geometry helpers and words its failures with Describe and
 * SizeName. At one size it also updates a record shared by the whole run, which the environment
 * registered at the bottom prints once the tests are over.
 */
#include "layout/phone_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene.h"

namespace phone {

using engine::GameObject;
using engine::Rect;

// The fonts are opened on the first call and kept for the run. The static flag makes that happen
// once, so a failure to open is reported only in the test that called first.
const render::FontMetrics& Fonts() {
  static render::FontMetrics fonts;
  static const bool opened = [] {
    std::string err;
    const bool ok = fonts.Open(err);
    if (!ok) ADD_FAILURE() << err;
    return ok;
  }();
  (void)opened;
  return fonts;
}

std::string Describe(const std::string& name, const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " [%.1f,%.1f %.1fx%.1f]", static_cast<double>(r.x),
                static_cast<double>(r.y), static_cast<double>(r.w), static_cast<double>(r.h));
  return name + buf;
}

std::string SizeName(const Size& s) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%gx%g dpr %g", static_cast<double>(s.w), static_cast<double>(s.h),
                static_cast<double>(s.dpr));
  return buf;
}

// The rectangles must share more than half a pixel on both axes. With a spanning x 0 to 44, a b
// starting at 43.5 only touches it, while one starting at 43 overlaps.
bool Overlap(const Rect& a, const Rect& b) {
  const float e = 0.5f;  // touching edges are fine
  return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

// Density has to be set before measuring and is put back afterwards, so the game goes on as it
// was. A size of 400x800 at dpr 2 is measured as 800x1600.
layout::ScreenLayout At(engine::Game& game, const Size& size) {
  const float before = game.screenDensity();
  game.SetScreenDensity(size.dpr);
  layout::ScreenLayout l = layout::Measure(game, Fonts(), size.w * size.dpr, size.h * size.dpr);
  game.SetScreenDensity(before);
  return l;
}

Smallest& SmallestSeen() {
  static Smallest s;
  return s;
}

namespace {

// The walk starts at o itself, so an object counts as within itself. A null on either side gives
// false.
bool Within(const GameObject* o, const GameObject* ancestor) {
  if (!o || !ancestor) return false;
  for (const GameObject* p = o; p; p = p->parent())
    if (p == ancestor) return true;
  return false;
}

// Layers of one text (shadow, glow, face) stand together in a plain group.
// Two labels that draw one text: its layers under one parent (shadow, glow,
// face), or the same words at the same size a few pixels apart (a shadow of
// its own beside it).
bool Layers(const layout::ShownLabel& x, const layout::ShownLabel& y) {
  // The offset allowed is a tenth of x's ink height on each axis: under 2 for ink 20 high.
  if (x.text == y.text && x.pixelSize == y.pixelSize &&
      std::abs(x.ink.x - y.ink.x) < 0.1f * x.ink.h && std::abs(x.ink.y - y.ink.y) < 0.1f * x.ink.h)
    return true;
  const GameObject* a = x.object;
  const GameObject* b = y.object;
  if (!a || !b || a->parent() != b->parent() || !a->parent()) return false;
  const GameObject* p = a->parent();
  const auto* rt = p->GetComponent<engine::RectTransform>();
  // A parent with an Image, or one that stretches, is taken for a panel or a whole screen, so
  // labels side by side in it are still checked against each other.
  return !p->GetComponent<engine::Image>() && rt && !rt->stretch;
}

bool Inside(const Rect& r, float w, float h) {
  return r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= w + 0.5f && r.y + r.h <= h + 0.5f;
}

}  // namespace

// Uses EXPECT throughout, so one call reports every fault at every size instead of stopping at the
// first.
void CheckScreen(engine::Game& game, const std::string& what) {
  for (const Size& size : kPhones) {
    const layout::ScreenLayout l = At(game, size);
    const std::string at = what + " at " + SizeName(size) + ": ";
    const bool noted = size.w == 844 && size.h == 390 && size.dpr == 1;
    Smallest& least = SmallestSeen();
    for (const auto& t : l.labels) {
      EXPECT_GE(t.capHeight, kMinCapHeight - 0.01f)
          << at << Describe(t.name, t.ink) << " '" << t.text << "' has a cap height of "
          << t.capHeight << " CSS px";
      EXPECT_TRUE(Inside(t.ink, l.width, l.height)) << at << Describe(t.name, t.ink) << " '"
                                                   << t.text << "' is off screen";
      if (noted && t.capHeight < least.cap) {
        least.cap = t.capHeight;
        least.capWhere = what + ": " + t.name + " '" + t.text + "'";
      }
    }
    for (const auto& c : l.controls) {
      const bool bar = c.object && c.object->GetComponent<engine::Slider>() && !c.interactable;
      // This skips only the size, edge and record checks; the gauge still counts in the overlap
      // loops below.
      if (bar) continue;  // a slider no one can move is a gauge
      EXPECT_GE(c.rect.w, kMinControl - 0.01f) << at << Describe(c.name, c.rect) << " is too narrow";
      EXPECT_GE(c.rect.h, kMinControl - 0.01f) << at << Describe(c.name, c.rect) << " is too low";
      EXPECT_TRUE(Inside(c.rect, l.width, l.height)) << at << Describe(c.name, c.rect)
                                                     << " is off screen";
      const float side = std::min(c.rect.w, c.rect.h);
      if (noted && side < least.control) {
        least.control = side;
        least.controlWhere = what + ": " + c.name;
      }
    }
    for (size_t i = 0; i < l.controls.size(); ++i)
      for (size_t j = i + 1; j < l.controls.size(); ++j) {
        const auto &p = l.controls[i], &q = l.controls[j];
        // A control nested in another overlaps it by design.
        if (Within(p.object, q.object) || Within(q.object, p.object)) continue;
        EXPECT_FALSE(Overlap(p.rect, q.rect))
            << at << Describe(p.name, p.rect) << " overlaps " << Describe(q.name, q.rect);
      }
    for (const auto& c : l.controls)
      for (const auto& t : l.labels) {
        // A button's own caption lies on it, so related pairs are passed over.
        if (Within(t.object, c.object) || Within(c.object, t.object)) continue;
        EXPECT_FALSE(Overlap(c.rect, t.ink)) << at << Describe(c.name, c.rect) << " covers "
                                             << Describe(t.name, t.ink) << " '" << t.text << "'";
      }
    // A bike on show (the menu's) stands clear of the screen's words and controls.
    for (const auto& b : l.bikes) {
      if (b.name == "player" || b.name == "opponent" || !b.inView) continue;
      for (const auto& c : l.controls)
        EXPECT_FALSE(Overlap(c.rect, b.rect)) << at << Describe(c.name, c.rect) << " covers the bike "
                                              << Describe(b.name, b.rect);
      for (const auto& t : l.labels)
        EXPECT_FALSE(Overlap(t.ink, b.rect)) << at << Describe(t.name, t.ink) << " '" << t.text
                                             << "' is over the bike " << Describe(b.name, b.rect);
    }
    for (size_t i = 0; i < l.labels.size(); ++i)
      for (size_t j = i + 1; j < l.labels.size(); ++j) {
        const auto &p = l.labels[i], &q = l.labels[j];
        if (Layers(p, q)) continue;
        EXPECT_FALSE(Overlap(p.ink, q.ink)) << at << Describe(p.name, p.ink) << " '" << p.text
                                            << "' runs into " << Describe(q.name, q.ink) << " '"
                                            << q.text << "'";
      }
  }
}

}  // namespace phone

namespace {
// Says at the end of the run what the smallest text and control at 844x390 were.
class SmallestReport : public ::testing::Environment {
 public:
  void TearDown() override {
    const phone::Smallest& s = phone::SmallestSeen();
    // With no label recorded there is nothing to print, even if a control was noted.
    if (s.capWhere.empty()) return;
    std::printf("smallest at 844x390: cap height %.2f CSS px (%s); control side %.1f CSS px (%s)\n",
                static_cast<double>(s.cap), s.capWhere.c_str(), static_cast<double>(s.control),
                s.controlWhere.c_str());
  }
};
// Initialising this variable registers the report before main runs the tests. The framework owns
// the object and deletes it.
const auto* const kReport = ::testing::AddGlobalTestEnvironment(new SmallestReport);
}  // namespace

// The layout's own font widths against the text library the window draws
// with: a label fitted by them is fitted as drawn. Built only with the window
// front end.
#ifdef DRAGBIKE_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "render/font_metrics.h"
#include "platform/sdl/text.h"

namespace {

TEST(platformFontMetrics, WidthsMatchTheTextLibrary) {
  sdlfront::TextCache ttf;
  render::FontMetrics fonts;
  std::string err;
  ASSERT_TRUE(ttf.Open(err)) << err;
  ASSERT_TRUE(fonts.Open(err)) << err;
  // What the screens say, pairs a kerning layout would close up (AV, To, LT; the
  // library draws none) and the few signs beyond ASCII.
  const char* texts[] = {"CLUTCH", "THROTTLE", "REV WITH THROTTLE", "LAUNCH SPEED", "AVATAR To LT",
                         "0.025", "1\u21922 90%", "\u2248 6.649", "TRAP km/h", "RESET PROGRESS",
                         "Two-Stroke 3", "ERASE ALL PROGRESS AND SETTINGS?", "\u25BC", "W"};
  float worst = 0;
  for (int px : {8, 11, 13, 17, 24, 31, 44, 63, 96}) {
    for (bool bold : {false, true}) {
      ttf.EndFrame();
      for (const char* t : texts) {
        int w = 0, h = 0;
        ASSERT_TRUE(ttf.Measure(t, px, bold, w, h)) << t;
        const float mine = fonts.Width(t, px, bold);
        const float off = std::fabs(mine - static_cast<float>(w));
        EXPECT_LE(off, std::max(2.0f, 0.025f * static_cast<float>(w)))
            << "'" << t << "' at " << px << " px" << (bold ? " bold" : "") << ": " << mine
            << " against " << w;
        EXPECT_NEAR(fonts.LineHeight(px, bold), static_cast<float>(h), 1.0f) << px;
        worst = std::max(worst, off / static_cast<float>(w));
      }
    }
  }
  RecordProperty("worst_relative_error", std::to_string(worst));
}

TEST(platformFontMetrics, CapHeightIsTheFontsOwn) {
  render::FontMetrics fonts;
  std::string err;
  ASSERT_TRUE(fonts.Open(err)) << err;
  EXPECT_NEAR(fonts.capHeightEm(false), render::kCapHeightEm, 0.002f);
  EXPECT_NEAR(fonts.capHeightEm(true), render::kCapHeightEm, 0.002f);
}

}  // namespace
#endif  // DRAGBIKE_HAVE_SDL

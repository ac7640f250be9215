#include "presentation/FPSdisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/format.h"
#include "engine/game.h"
#include "engine/gui.h"

void FPSdisplay::Update() {
  // Real drawn-frame time, so slow motion does not show as a slow frame rate.
  deltaTime += (time().realFrameTime() - deltaTime) * 0.1f;
}

std::string_view FPSdisplay::Text() {
  const float msec = deltaTime * 1000.0f;
  const float fps = 1.0f / deltaTime;
  const char sep = numberFormat().decimalSeparator;
  // Drawn every frame: formatted by hand into a fixed buffer, since the
  // composite formatter allocates. Rounding is the formatter's own (half away
  // from zero); odd values (no frame yet, so infinite fps) go through it.
  if (std::isfinite(msec) && std::isfinite(fps) && msec >= 0 && msec < 1e12f && fps < 1e12f) {
    const long long tenths = std::llround(static_cast<double>(msec) * 10);
    const long long whole = std::llround(static_cast<double>(fps));
    char buf[96];
    const int n = std::snprintf(buf, sizeof buf, "%lld%c%lld ms (%lld fps)", tenths / 10, sep,
                                tenths % 10, whole);
    if (n > 0 && static_cast<size_t>(n) < sizeof buf) {
      text_.assign(buf, static_cast<size_t>(n));
      return text_;
    }
  }
  text_ = engine::FormatComposite("{0:0.0} ms ({1:0.} fps)", {msec, fps}, numberFormat());
  return text_;
}

void FPSdisplay::OnGUI(engine::Gui& gui) {
  int w = gui.ScreenWidth();
  int h = gui.ScreenHeight();
  engine::GuiRect rect{0, 0, w, h * 2 / 100};
  engine::GuiStyle style;
  style.alignment = engine::GuiAlign::UpperLeft;
  style.fontSize = h * 5 / 100;
  style.textColor = {0.0f, 0.0f, 0.5f, 1.0f};
  gui.Label(rect, Text(), style);
}

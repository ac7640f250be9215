/*
 * Chooses the browser canvas's pixel size from its CSS size, the device pixel ratio, the quality
 * setting and a scale driven by frame times. Follow feeds each frame time to the Scaler, works out
 * the ratio and resizes the window only when the size differs; on a desktop it just returns 1.
 */
#include "platform/sdl/canvas_size.h"

#include <algorithm>
#include <cmath>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace sdlfront {
namespace {
constexpr float kMinScale = 0.5f, kStep = 0.85f;
constexpr double kLate = 1.3;         // a frame this many display frames long is late
constexpr double kGiveWayAfter = 0.5;  // seconds of late frames before the scale drops
constexpr double kComeBackAfter = 4;   // seconds of quick ones before it rises again
}  // namespace

void CanvasSize::Scaler::Frame(double dt) {
  if (!(dt > 0) || dt > 0.5) return;  // a pause, a hidden tab: says nothing of the cost
  // Only ever shrinks, to 1/240 s at least. After one 1/120 s frame, anything over about 10.8 ms
  // counts as late.
  display = std::min(display, std::max(dt, 1.0 / 240));
  if (dt > display * kLate) {
    slowFor += dt;
    quickFor = 0;
  } else {
    quickFor += dt;
    // Quick frames pay lateness back at half speed, while one late frame clears quickFor, so the
    // scale drops more readily than it returns.
    slowFor = std::max(0.0, slowFor - dt * 0.5);
  }
  if (slowFor > kGiveWayAfter && scale > kMinScale) {
    scale = std::max(kMinScale, scale * kStep);
    slowFor = 0;
  } else if (quickFor > kComeBackAfter && scale < 1) {
    scale = std::min(1.0f, scale / kStep);
    quickFor = 0;
  }
}

void CanvasSize::Backing(double cssW, double cssH, double ratio, int& w, int& h) {
  w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
}

CanvasSize& CanvasSize::Page() {
  static CanvasSize page;
  return page;
}

double CanvasSize::Follow(SDL_Window* window, SDL_Renderer* renderer, double frameSeconds) {
#ifdef __EMSCRIPTEN__
  SDL_RendererInfo info{};
  const bool software =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  software_ = software;
  scaler_.Frame(frameSeconds);
  const double dpr = std::max(0.25, emscripten_get_device_pixel_ratio());
  double ratio = dpr;
  if (software || quality_ == RenderQuality::kFast) {
    ratio = std::min(1.0, dpr);
  } else if (quality_ == RenderQuality::kAuto) {
    // Auto never goes below one pixel per CSS pixel unless the device ratio itself does: at ratio
    // 3 and scale 0.5 it gives 1.5, at ratio 1 it stays 1.
    ratio = std::max(std::min(1.0, dpr), dpr * static_cast<double>(scaler_.scale));
  }
  double cw = 0, ch = 0;
  emscripten_get_element_css_size("#canvas", &cw, &ch);
  if (cw <= 0 || ch <= 0) return ratio_;
  ratio_ = ratio;
  int w = 0, h = 0, ww = 0, wh = 0;
  Backing(cw, ch, ratio, w, h);
  SDL_GetWindowSize(window, &ww, &wh);
  if (w != ww || h != wh) SDL_SetWindowSize(window, w, h);
  return ratio;
#else
  (void)window;
  (void)renderer;
  (void)frameSeconds;
  return 1;
#endif
}

}  // namespace sdlfront

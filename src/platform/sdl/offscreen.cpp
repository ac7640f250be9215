/*
 * Draws game frames without a visible window and hands them back as RGBA bytes. Open uses the
 * software renderer on a surface, OpenDriver a named SDL driver on a texture, and whether target_
 * is set tells the reading code which it was. One of them must succeed before Render, which marks
 * the kept pixels stale so that Pixels fetches them again.
 */
#include "platform/sdl/offscreen.h"

namespace sdlfront {

// The order follows who uses what: renderer_ and text_ let go of sdl_ before it is destroyed, and
// the surface goes last because the software renderer draws into it. The null checks cover an
// opening that failed halfway.
Offscreen::~Offscreen() {
  renderer_.reset();
  text_.SetRenderer(nullptr);
  if (target_) SDL_DestroyTexture(target_);
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool Offscreen::OpenDriver(int width, int height, const std::string& driver, std::string& error) {
  if (width < 16 || height < 16 || width > 8192 || height > 8192) {
    error = "image size " + std::to_string(width) + "x" + std::to_string(height) +
            " is outside 16x16 .. 8192x8192";
    return false;
  }
  int index = -1;
  std::string known;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    if (driver == info.name) index = i;
    known += std::string(known.empty() ? "" : ", ") + info.name;
  }
  // The name must match exactly; the message lists the drivers there are.
  if (index < 0) {
    error = "no SDL renderer named '" + driver + "' here (there are: " + known + ")";
    return false;
  }
  if (!text_.Open(error)) return false;
  window_ = SDL_CreateWindow("dragbike", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (!window_) {
    error = std::string("cannot make a hidden window: ") + SDL_GetError();
    return false;
  }
  sdl_ = SDL_CreateRenderer(window_, index, SDL_RENDERER_TARGETTEXTURE);
  if (!sdl_) {
    error = "cannot start the " + driver + " renderer: " + SDL_GetError();
    return false;
  }
  target_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!target_ || SDL_SetRenderTarget(sdl_, target_) != 0) {
    error = std::string("cannot draw into a texture: ") + SDL_GetError();
    return false;
  }
  w_ = width;
  h_ = height;
  renderer_ = std::make_unique<SdlRenderer>(sdl_, text_);
  return true;
}

// Reading a single pixel back makes the driver complete the drawing queued so far. Without a
// target texture there is nothing to wait for.
void Offscreen::Finish() {
  if (!target_) return;
  std::uint32_t pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(sdl_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

std::string Offscreen::driverName() const {
  SDL_RendererInfo info{};
  if (!sdl_ || SDL_GetRendererInfo(sdl_, &info) != 0) return "none";
  return info.name;
}

bool Offscreen::Open(int width, int height, std::string& error, Backend backend) {
  if (width < 16 || height < 16 || width > 8192 || height > 8192) {
    error = "image size " + std::to_string(width) + "x" + std::to_string(height) +
            " is outside 16x16 .. 8192x8192";
    return false;
  }
  if (!text_.Open(error)) return false;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error = std::string("cannot make an image surface: ") + SDL_GetError();
    return false;
  }
  sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    error = std::string("cannot start the software renderer: ") + SDL_GetError();
    return false;
  }
  w_ = width;
  h_ = height;
  renderer_ = std::make_unique<SdlRenderer>(sdl_, text_, backend);
  return true;
}

void Offscreen::Render(engine::Game& game, const render::FrameOptions& options) {
  renderer_->Draw(game, options);
  // SDL batches its draw calls. Pixels reads the surface's memory directly, so calls still queued
  // would be missing from the picture.
  SDL_RenderFlush(sdl_);
  fresh_ = false;
}

// The returned reference is to a buffer kept between calls, and its contents change at the first
// call after another Render.
const std::vector<std::uint8_t>& Offscreen::Pixels() {
  if (!fresh_) {
    rgba_.resize(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4);
    if (target_)
      SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba_.data(), w_ * 4);
    else
      SDL_ConvertPixels(w_, h_, surface_->format->format, surface_->pixels, surface_->pitch,
                        SDL_PIXELFORMAT_RGBA32, rgba_.data(), w_ * 4);
    // The frame is opaque whatever blending left in the alpha channel.
    for (size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 255;
    fresh_ = true;
  }
  return rgba_;
}

engine::Color Offscreen::PixelAt(int x, int y) {
  // Outside the image the alpha is 0, which no real pixel has, since Pixels sets them all to 255.
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
  const auto& p = Pixels();
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * 4;
  return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

}  // namespace sdlfront

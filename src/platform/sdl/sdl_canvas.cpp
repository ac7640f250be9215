/*
 * Draws 2D shapes, soft blobs and text images through SDL, gathering triangles into as few calls
 * as the painting order allows. Fills and blobs share one atlas texture, so they can follow each
 * other in a single batch; Use sends the batch whenever texture or blending changes. Image and
 * Clear draw at once and so flush first. Begin must open a frame and End close it, or the last
 * batch is never sent.
 */
#include "platform/sdl/sdl_canvas.h"

#include <algorithm>
#include <cmath>

namespace sdlfront {

using engine::Color;
using engine::Vec2;

namespace {

SDL_Color Sdl(Color c) { return SDL_Color{c.r, c.g, c.b, c.a}; }
// Needed beside the size checks, because a NaN width is not `<= 0` and would slip past them.
bool Finite(const engine::Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}
constexpr int kBlobSize = 64;

}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer) : sdl_(renderer) { batch_.reserve(60000); }

// SDL destroys a renderer's textures along with it, so the canvas has to go before the renderer
// does.
SdlCanvas::~SdlCanvas() {
  if (atlas_) SDL_DestroyTexture(atlas_);
}

bool SdlCanvas::Begin(int, int) {
  batch_.clear();
  texture_ = nullptr;
  blend_ = false;
  return sdl_ != nullptr;
}

void SdlCanvas::End() {
  Flush();
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void SdlCanvas::Use(SDL_Texture* texture, bool blend) {
  if (texture == texture_ && blend == blend_) return;
  // Must come before the new state is stored: the queued triangles belong to the old texture and
  // blend mode.
  Flush();
  texture_ = texture;
  blend_ = blend;
}

void SdlCanvas::Flush() {
  if (batch_.empty()) return;
  SDL_SetRenderDrawBlendMode(sdl_, blend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(sdl_, texture_, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
  batch_.clear();
}

void SdlCanvas::Vertex(Vec2 p, SDL_Color c, Vec2 uv) {
  batch_.push_back(SDL_Vertex{{p.x, p.y}, c, {uv.x, uv.y}});
}

void SdlCanvas::Clear(Color c) {
  Flush();
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  // SDL_RenderClear ignores blending, so a translucent colour is laid over the target as a
  // full-size fill instead.
  if (c.a == 255) {
    SDL_RenderClear(sdl_);
  } else {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RenderFillRectF(sdl_, nullptr);
  }
}

void SdlCanvas::Rect(const engine::Rect& r, Color c) {
  if (c.a == 0 || !Finite(r) || r.w <= 0 || r.h <= 0) return;
  Gradient(r, c, c);
}

// Rect comes through here with two equal colours. The vertex colours differ only between top and
// bottom, and SDL interpolates between them.
void SdlCanvas::Gradient(const engine::Rect& r, Color top, Color bottom) {
  if ((top.a == 0 && bottom.a == 0) || !Finite(r) || r.w <= 0 || r.h <= 0) return;
  UseAtlas();
  const SDL_Color t = Sdl(top), b = Sdl(bottom);
  const Vec2 a{r.x, r.y}, bb{r.x + r.w, r.y}, cc{r.x + r.w, r.y + r.h}, d{r.x, r.y + r.h};
  Vertex(a, t, white_);
  Vertex(bb, t, white_);
  Vertex(cc, b, white_);
  Vertex(a, t, white_);
  Vertex(cc, b, white_);
  Vertex(d, b, white_);
}

// Fans out from the first point, so the outline must be convex. Too many points means nothing is
// drawn, not a shortened shape.
void SdlCanvas::Polygon(const Vec2* p, int n, Color c) {
  if (n < 3 || n > kMaxPoints || c.a == 0) return;
  UseAtlas();
  const SDL_Color sc = Sdl(c);
  for (int i = 1; i + 1 < n; ++i) {
    Vertex(p[0], sc, white_);
    Vertex(p[i], sc, white_);
    Vertex(p[i + 1], sc, white_);
  }
}

void SdlCanvas::ImagePolygon(const Vec2* p, const Vec2* uv, int n,
                             const render::TextImage& image, Color tint) {
  auto* texture = static_cast<SDL_Texture*>(image.texture);
  if (!texture || n < 3 || n > kMaxPoints || tint.a == 0) return;
  if (texture_ != texture) {
    Use(texture, true);
    // Image() tints with the texture's own modulation; here the vertices tint.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  const SDL_Color sc = Sdl(tint);
  for (int i = 1; i + 1 < n; ++i) {
    Vertex(p[0], sc, uv[0]);
    Vertex(p[i], sc, uv[i]);
    Vertex(p[i + 1], sc, uv[i + 1]);
  }
}

void SdlCanvas::Ellipse(const engine::Rect& r, Color c, const engine::Rect*) {
  // The whole ellipse: what covers the hole is drawn over it, and a GPU
  // blends the hidden part for nothing.
  if (c.a == 0 || !Finite(r) || r.w <= 0 || r.h <= 0) return;
  // One point for about every 3 pixels of the longer side: 300 asks for 100 points, while 30 asks
  // for 10 and is raised to 16 to stay round.
  const int n = std::clamp(static_cast<int>(std::max(r.w, r.h) / 3), 16, kMaxPoints);
  Vec2 pts[kMaxPoints];
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    pts[i] = {r.x + r.w / 2 + std::cos(a) * r.w / 2, r.y + r.h / 2 + std::sin(a) * r.h / 2};
  }
  Polygon(pts, n, c);
}

void SdlCanvas::RoundRect(const engine::Rect& r, float radius, Color c) {
  if (c.a == 0 || !Finite(r) || r.w <= 0 || r.h <= 0) return;
  // The radius cannot exceed half the shorter side, or the corner arcs would cross: 50 on a 100 x
  // 40 rectangle becomes 20.
  radius = std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, std::min(r.w, r.h) / 2);
  if (radius < 1.5f) return Rect(r, c);
  constexpr int kSeg = 6;
  const float cx[4] = {r.x + r.w - radius, r.x + radius, r.x + radius, r.x + r.w - radius};
  const float cy[4] = {r.y + radius, r.y + radius, r.y + r.h - radius, r.y + r.h - radius};
  Vec2 pts[4 * (kSeg + 1)];
  int n = 0;
  for (int q = 0; q < 4; ++q)
    for (int i = 0; i <= kSeg; ++i) {
      // Each corner sweeps a quarter turn, starting at the top right and going anticlockwise on
      // the screen. That joins the 28 points into one convex outline that Polygon can fan.
      const float a = (static_cast<float>(q) + static_cast<float>(i) / kSeg) * 1.5707963f;
      pts[n++] = {cx[q] + std::cos(a) * radius, cy[q] - std::sin(a) * radius};
    }
  Polygon(pts, n, c);
}

// One texture for every fill and blob, so the painter's order of shapes
// and soft blobs goes out as few batches as text allows: a cell of
// kBlobSize square per blob profile, then a white block the fills sample
// (white times the vertex colour is the colour).
SDL_Texture* SdlCanvas::Atlas() {
  // Made on first use. A failure is remembered and not retried; fills then draw untextured in
  // their vertex colour, while Blob draws nothing.
  if (atlas_ || atlasFailed_) return atlas_;
  constexpr int kCells = static_cast<int>(render::Soft::kCount) + 1;
  constexpr int w = kBlobSize * kCells, h = kBlobSize;
  atlas_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!atlas_) {
    atlasFailed_ = true;
    return nullptr;
  }
  std::vector<std::uint32_t> px(static_cast<size_t>(w) * h, 0xFFFFFFFFu);
  for (int k = 0; k + 1 < kCells; ++k)
    for (int y = 0; y < kBlobSize; ++y)
      for (int x = 0; x < kBlobSize; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / kBlobSize * 2 - 1;
        const float v = (static_cast<float>(y) + 0.5f) / kBlobSize * 2 - 1;
        const float t2 = u * u + v * v;
        const auto a = static_cast<std::uint32_t>(std::lround(
            255 * (t2 < 1 ? render::SoftFalloff(static_cast<render::Soft>(k), t2) : 0.0f)));
        // Colour stays white and only alpha carries the falloff, so the vertex colour tints the
        // blob. Outside the unit circle alpha is zero, which hides the square's corners.
        px[static_cast<size_t>(y) * w + static_cast<size_t>(k * kBlobSize + x)] = (a << 24) | 0xFFFFFFu;
      }
  SDL_UpdateTexture(atlas_, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
  // Samples the middle of the white cell, well away from the blob next to it, so texture filtering
  // cannot mix that in. With 4 cells u would be 3.5 / 4 = 0.875.
  white_ = {(static_cast<float>(kCells) - 0.5f) / kCells, 0.5f};
  return atlas_;
}

void SdlCanvas::UseAtlas() { Use(Atlas(), true); }

void SdlCanvas::Blob(Vec2 c, Vec2 ax, Vec2 ay, Color col, render::Soft profile) {
  if (col.a == 0) return;
  // Without the atlas the quad would show as a solid block, so it is left out.
  if (!Atlas()) return;
  UseAtlas();
  constexpr float kCells = static_cast<float>(render::Soft::kCount) + 1;
  const float u0 = static_cast<float>(profile) / kCells, u1 = u0 + 1 / kCells;
  const SDL_Color sc = Sdl(col);
  // `ax` and `ay` are half-axes from the centre, so the blob can be stretched, turned or skewed
  // freely.
  const Vec2 p00{c.x - ax.x - ay.x, c.y - ax.y - ay.y}, p10{c.x + ax.x - ay.x, c.y + ax.y - ay.y};
  const Vec2 p11{c.x + ax.x + ay.x, c.y + ax.y + ay.y}, p01{c.x - ax.x + ay.x, c.y - ax.y + ay.y};
  Vertex(p00, sc, {u0, 0});
  Vertex(p10, sc, {u1, 0});
  Vertex(p11, sc, {u1, 1});
  Vertex(p00, sc, {u0, 0});
  Vertex(p11, sc, {u1, 1});
  Vertex(p01, sc, {u0, 1});
}

void SdlCanvas::Image(const render::TextImage& image, float x, float y, Color tint, float scale) {
  auto* texture = static_cast<SDL_Texture*>(image.texture);
  if (!texture || tint.a == 0) return;
  // The copy below draws immediately; shapes queued earlier have to reach the target first or they
  // would cover the text.
  Flush();
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Whole-pixel positions keep unscaled text sharp.
  const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(image.w) * scale,
                      static_cast<float>(image.h) * scale};
  SDL_RenderCopyF(sdl_, texture, nullptr, &dst);
}

}  // namespace sdlfront

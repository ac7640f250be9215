// Where a frame is drawn: filled shapes, soft blobs and text images in screen
// pixels, in painter's order. Two kinds of back end: SoftCanvas rasterises the
// frame itself in spans (a software renderer that fills every triangle's whole
// bounding box, and whose opaque fills stall on streaming stores, is slow),
// a GPU back end (the window's SdlCanvas) hands the same shapes on as
// triangles (a GPU does those well).
#pragma once

#include <cstdint>

#include "engine/math.h"
#include "engine/ui.h"

namespace render {

// A rendered string, white with alpha, tinted when drawn: its pixels for a
// back end that rasterises itself, its texture for one that draws on a GPU.
struct TextImage {
  const std::uint8_t* pixels = nullptr;  // ARGB8888, `pitch` bytes a row
  int pitch = 0;
  void* texture = nullptr;  // the GPU back end's own handle
  int w = 0, h = 0;
};

// Radial falloffs of a soft blob.
enum class Soft : std::uint8_t {
  kSmoke,   // gentle all the way out
  kGlow,    // bright core, long faint tail
  kShadow,  // flat core, soft edge
  kCount
};

// Falloff of a soft blob at squared radius t (0 centre .. 1 rim), 0..1.
float SoftFalloff(Soft profile, float t);

class Canvas {
 public:
  virtual ~Canvas() = default;
  // Starts a w x h frame; false if there is nothing to draw into.
  virtual bool Begin(int w, int h) = 0;
  virtual void End() = 0;
  virtual bool software() const = 0;
  // A GPU back end needs textures for text images; the software one draws pixels.
  virtual bool wantsTextures() const = 0;

  // Colours with alpha below 255 blend over what is there.
  virtual void Clear(engine::Color c) = 0;
  virtual void Rect(const engine::Rect& r, engine::Color c) = 0;
  // Colour blended from the top edge's to the bottom edge's.
  virtual void Gradient(const engine::Rect& r, engine::Color top, engine::Color bottom) = 0;
  // A convex polygon (either winding), at most kMaxPoints points.
  virtual void Polygon(const engine::Vec2* p, int n, engine::Color c) = 0;
  // The same, textured: alpha from the image at the texture coordinates, colour from `tint`.
  virtual void ImagePolygon(const engine::Vec2* p, const engine::Vec2* uv, int n,
                            const TextImage& image,
                          engine::Color tint) = 0;
  // An ellipse; with a `hole`, the pixels the hole ellipse would cover are left
  // alone (a translucent shadow under an opaque plate blends only where it shows).
  virtual void Ellipse(const engine::Rect& r, engine::Color c,
                       const engine::Rect* hole = nullptr) = 0;
  virtual void RoundRect(const engine::Rect& r, float radius, engine::Color c) = 0;
  // A soft-edged ellipse centre + cos(a) * ax + sin(a) * ay; `c.a` is its peak.
  virtual void Blob(engine::Vec2 centre, engine::Vec2 ax, engine::Vec2 ay, engine::Color c,
                    Soft profile) = 0;
  // A text image with its top-left corner at (x, y), tinted, `scale` times its size.
  virtual void Image(const TextImage& image, float x, float y, engine::Color tint,
                     float scale = 1) = 0;

  static constexpr int kMaxPoints = 80;
};

}  // namespace render

// The software back end: rasterises shapes into a 32-bit ARGB frame in
// horizontal spans (opaque spans are plain fills, translucent ones blend),
// then hands the frame to its FrameTarget (the window's streaming texture) or
// leaves it in an attached buffer. Pixel centres sit at
// +0.5; a pixel is covered when its centre is inside, left and top edges in,
// right and bottom edges out, so shapes that share an edge neither overlap nor
// leave a gap.
#pragma once

#include <array>
#include <cstdint>

#include "render/canvas.h"

namespace render {

// Where a software frame goes: a w x h buffer lent for the frame, shown when
// the frame is done.
class FrameTarget {
 public:
  virtual ~FrameTarget() = default;
  // The frame's pixels (ARGB8888, `pitch` pixels a row); false if there are none.
  virtual bool Lock(int w, int h, std::uint32_t*& pixels, int& pitch) = 0;
  virtual void Present() = 0;
};

class SoftCanvas final : public Canvas {
 public:
  // With a target the frame goes to it in End(); without one, Attach() a buffer.
  explicit SoftCanvas(FrameTarget* target = nullptr);
  ~SoftCanvas() override;
  SoftCanvas(const SoftCanvas&) = delete;
  SoftCanvas& operator=(const SoftCanvas&) = delete;

  // Draw into `pixels` (ARGB8888, `pitch` pixels a row) instead of a texture.
  void Attach(std::uint32_t* pixels, int w, int h, int pitch);

  bool Begin(int w, int h) override;
  void End() override;
  bool software() const override { return true; }
  bool wantsTextures() const override { return false; }

  void Clear(engine::Color c) override;
  void Rect(const engine::Rect& r, engine::Color c) override;
  void Gradient(const engine::Rect& r, engine::Color top, engine::Color bottom) override;
  void Polygon(const engine::Vec2* p, int n, engine::Color c) override;
  void ImagePolygon(const engine::Vec2* p, const engine::Vec2* uv, int n, const TextImage& image,
                  engine::Color tint) override;
  void Ellipse(const engine::Rect& r, engine::Color c,
               const engine::Rect* hole = nullptr) override;
  void RoundRect(const engine::Rect& r, float radius, engine::Color c) override;
  void Blob(engine::Vec2 centre, engine::Vec2 ax, engine::Vec2 ay, engine::Color c,
            Soft profile) override;
  void Image(const TextImage& image, float x, float y, engine::Color tint,
             float scale = 1) override;

 private:
  void Span(int y, int x0, int x1, std::uint32_t rgb, unsigned alpha);
  void ImageTriangle(const engine::Vec2* p, const engine::Vec2* uv, const TextImage& image,
                   engine::Color tint);

  FrameTarget* target_;
  bool locked_ = false;
  std::uint32_t* px_ = nullptr;
  int pitch_ = 0, w_ = 0, h_ = 0;
  std::array<std::array<std::uint8_t, 256>, static_cast<size_t>(Soft::kCount)> falloff_{};
};

}  // namespace render

// The software back end: rasterises shapes into a 32-bit ARGB frame in
// horizontal spans (opaque spans are plain fills, translucent ones blend),
// then hands the frame to SDL as one streaming texture. Pixel centres sit at
// +0.5; a pixel is covered when its centre is inside, left and top edges in,
// right and bottom edges out, so shapes that share an edge neither overlap nor
// leave a gap.
#pragma once

#include <array>
#include <cstdint>

#include "platform/sdl/canvas.h"

namespace sdlfront {

class SoftCanvas final : public Canvas {
 public:
  // With a renderer the frame goes to it in End(); without one, Attach() a buffer.
  explicit SoftCanvas(SDL_Renderer* renderer = nullptr);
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
  void InkPolygon(const engine::Vec2* p, const engine::Vec2* uv, int n, const Ink& ink,
                  engine::Color tint) override;
  void Ellipse(const engine::Rect& r, engine::Color c,
               const engine::Rect* hole = nullptr) override;
  void RoundRect(const engine::Rect& r, float radius, engine::Color c) override;
  void Blob(engine::Vec2 centre, engine::Vec2 ax, engine::Vec2 ay, engine::Color c,
            Soft profile) override;
  void Image(const Ink& ink, float x, float y, engine::Color tint, float scale = 1) override;

 private:
  void Span(int y, int x0, int x1, std::uint32_t rgb, unsigned alpha);
  void InkTriangle(const engine::Vec2* p, const engine::Vec2* uv, const Ink& ink,
                   engine::Color tint);

  SDL_Renderer* sdl_;
  SDL_Texture* target_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  bool locked_ = false;
  std::uint32_t* px_ = nullptr;
  int pitch_ = 0, w_ = 0, h_ = 0;
  std::array<std::array<std::uint8_t, 256>, static_cast<size_t>(Soft::kCount)> falloff_{};
};

}  // namespace sdlfront

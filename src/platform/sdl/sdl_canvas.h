// The hardware back end: shapes become triangles batched into as few
// SDL_RenderGeometry calls as the painter's order allows (fills and soft
// blobs share one texture, so only text breaks a batch); soft blobs are
// textured quads. Also works on SDL's software renderer (slowly), which is how
// the tests compare it with SoftCanvas.
#pragma once

#include <array>
#include <vector>

#include <SDL.h>

#include "render/canvas.h"

namespace sdlfront {

class SdlCanvas final : public render::Canvas {
 public:
  explicit SdlCanvas(SDL_Renderer* renderer);
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  bool Begin(int w, int h) override;
  void End() override;
  bool software() const override { return false; }
  bool wantsTextures() const override { return true; }

  void Clear(engine::Color c) override;
  void Rect(const engine::Rect& r, engine::Color c) override;
  void Gradient(const engine::Rect& r, engine::Color top, engine::Color bottom) override;
  void Polygon(const engine::Vec2* p, int n, engine::Color c) override;
  void ImagePolygon(const engine::Vec2* p, const engine::Vec2* uv, int n,
                    const render::TextImage& image,
                  engine::Color tint) override;
  void Ellipse(const engine::Rect& r, engine::Color c,
               const engine::Rect* hole = nullptr) override;
  void RoundRect(const engine::Rect& r, float radius, engine::Color c) override;
  void Blob(engine::Vec2 centre, engine::Vec2 ax, engine::Vec2 ay, engine::Color c,
            render::Soft profile) override;
  void Image(const render::TextImage& image, float x, float y, engine::Color tint,
             float scale = 1) override;

 private:
  void Use(SDL_Texture* texture, bool blend);
  void Flush();
  void Vertex(engine::Vec2 p, SDL_Color c, engine::Vec2 uv = {});
  SDL_Texture* Atlas();
  void UseAtlas();

  SDL_Renderer* sdl_;
  std::vector<SDL_Vertex> batch_;
  SDL_Texture* texture_ = nullptr;
  bool blend_ = false;
  SDL_Texture* atlas_ = nullptr;
  bool atlasFailed_ = false;
  engine::Vec2 white_{0.5f, 0.5f};  // where the atlas is white
};

}  // namespace sdlfront

// The renderer on an SDL_Renderer: which canvas draws (our own spans on SDL's
// software renderer, SDL's triangles elsewhere), the streaming texture a
// software frame goes to, and frames the size of the renderer's output.
#pragma once

#include <SDL.h>

#include <memory>

#include "render/renderer.h"
#include "render/soft_canvas.h"

namespace engine {
class Game;
}

namespace sdlfront {

class TextCache;

enum class Backend {
  kAuto,      // our own spans on SDL's software renderer, SDL's triangles elsewhere
  kSoftware,  // always our spans
  kSdl,       // always SDL's triangles
};

// A software frame's pixels: a streaming texture, copied to the renderer's
// target when the frame is done.
class StreamingTarget final : public render::FrameTarget {
 public:
  explicit StreamingTarget(SDL_Renderer* renderer) : sdl_(renderer) {}
  ~StreamingTarget() override;
  StreamingTarget(const StreamingTarget&) = delete;
  StreamingTarget& operator=(const StreamingTarget&) = delete;

  bool Lock(int w, int h, std::uint32_t*& pixels, int& pitch) override;
  void Present() override;

 private:
  SDL_Renderer* sdl_;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0, h_ = 0;
};

// A renderer drawing through `sdl` with `text`'s fonts (both outlive it).
class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* sdl, TextCache& text, Backend backend = Backend::kAuto);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // One frame the size of the renderer's output.
  void Draw(engine::Game& game, const render::FrameOptions& options);
  render::Renderer& renderer() { return *renderer_; }

 private:
  SDL_Renderer* sdl_;
  std::unique_ptr<StreamingTarget> target_;
  std::unique_ptr<render::Renderer> renderer_;
};

}  // namespace sdlfront

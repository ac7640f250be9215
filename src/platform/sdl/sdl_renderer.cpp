/*
 * Chooses between span drawing and SDL's triangles once, when the renderer is built, then reads
 * the output size anew on each Draw, so a resized window needs no extra call. For spans, a frame
 * is written between a successful Lock, which supplies the pixels, and Present, which unlocks them
 * and stretches them over the whole output.
 */
#include "platform/sdl/sdl_renderer.h"

#include "platform/sdl/sdl_canvas.h"
#include "platform/sdl/text.h"

namespace sdlfront {

StreamingTarget::~StreamingTarget() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool StreamingTarget::Lock(int w, int h, std::uint32_t*& pixels, int& pitch) {
  if (!texture_ || w != w_ || h != h_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    w_ = w;
    h_ = h;
  }
  void* px = nullptr;
  int bytes = 0;
  if (SDL_LockTexture(texture_, nullptr, &px, &bytes) != 0) return false;
  pixels = static_cast<std::uint32_t*>(px);
  // SDL gives the row length in bytes, the caller gets 32-bit pixels: 5120 bytes make a pitch of
  // 1280.
  pitch = bytes / 4;
  return true;
}

void StreamingTarget::Present() {
  SDL_UnlockTexture(texture_);
  SDL_RenderCopy(sdl_, texture_, nullptr, nullptr);
}

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, TextCache& text, Backend backend) : sdl_(sdl) {
  bool soft = backend == Backend::kSoftware;
  if (backend == Backend::kAuto) {
    SDL_RendererInfo info{};
    // A failed query leaves `soft` false, so kAuto then takes SDL's triangles.
    soft = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }
  std::unique_ptr<render::Canvas> canvas;
  if (soft) {
    target_ = std::make_unique<StreamingTarget>(sdl);
    canvas = std::make_unique<render::SoftCanvas>(target_.get());
  } else {
    canvas = std::make_unique<SdlCanvas>(sdl);
  }
  // Asked before the move below, which leaves `canvas` null.
  const bool textures = canvas->wantsTextures();
  renderer_ = std::make_unique<render::Renderer>(std::move(canvas), text);
  text.SetRenderer(sdl, textures);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::Draw(engine::Game& game, const render::FrameOptions& options) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  renderer_->Draw(game, w, h, options);
}

}  // namespace sdlfront

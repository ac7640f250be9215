// Drawing without a display: SDL's software renderer into a memory surface,
// read back as RGBA.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/text.h"

namespace engine {
class Game;
}

namespace sdlfront {

class Offscreen {
 public:
  Offscreen() = default;
  ~Offscreen();
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  // The software back end unless `backend` says otherwise (the tests compare them).
  bool Open(int width, int height, std::string& error,
            Backend backend = Backend::kAuto);
  // Draws through SDL's renderer `driver` (opengl, opengles2, ...) on a hidden
  // window into a target texture instead; SDL's video must be up.
  bool OpenDriver(int width, int height, const std::string& driver, std::string& error);
  // Waits until the renderer has finished the frame (a GPU works behind the call).
  void Finish();
  // The renderer's own name, as SDL gives it.
  std::string driverName() const;
  render::Renderer& renderer() { return renderer_->renderer(); }
  TextCache& text() { return text_; }
  // Draws one frame of the game's current scene.
  void Render(engine::Game& game, const render::FrameOptions& options = {});
  // The last frame as RGBA bytes, rows top to bottom.
  const std::vector<std::uint8_t>& Pixels();
  engine::Color PixelAt(int x, int y);
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int w_ = 0, h_ = 0;
  SDL_Surface* surface_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Texture* target_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  TextCache text_;
  std::unique_ptr<SdlRenderer> renderer_;
  std::vector<std::uint8_t> rgba_;
  bool fresh_ = false;
};

}  // namespace sdlfront

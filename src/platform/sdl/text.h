// Text through SDL2_ttf: the DejaVu fonts from Debian's fonts-dejavu-core,
// one TTF_Font per pixel size, and a cache of rendered strings (white ink,
// tinted at draw time) and of measured sizes. A string is shaped once while it
// stays in use; what has not been drawn or measured for a while is dropped.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sdl/canvas.h"

namespace sdlfront {

class TextCache {
 public:
  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Finds the fonts; false with a message saying what to install.
  bool Open(std::string& error);
  // Textures are made for this renderer when `textures` (SDL's back end);
  // the software back end draws the surfaces.
  void SetRenderer(SDL_Renderer* r, bool textures = true);

  using Entry = Ink;
  // White text at `px` pixels; valid until the next EndFrame.
  Entry Get(std::string_view text, int px, bool bold);
  // Size the text would have, without rendering it.
  bool Measure(std::string_view text, int px, bool bold, int& w, int& h);
  void EndFrame();

  // Calls into SDL_ttf that shaped text (measuring or rendering) so far.
  long long shaped() const { return shaped_; }

  static std::string FindFont(bool bold);

 private:
  TTF_Font* Font(int px, bool bold);
  struct Cached {
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool measured = false, rendered = false;
    unsigned lastUsed = 0;
  };
  Cached& Slot(std::string_view text, int px, bool bold);
  void Drop(Cached& c);

  SDL_Renderer* renderer_ = nullptr;
  bool textures_ = true;
  std::string regularPath_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<std::string, Cached, std::less<>> cache_;
  std::string key_, text_;
  unsigned frame_ = 0;
  long long shaped_ = 0;
  bool ttfInit_ = false;
};

}  // namespace sdlfront

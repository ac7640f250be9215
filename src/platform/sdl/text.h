// Text through SDL2_ttf: the DejaVu fonts from Debian's fonts-dejavu-core,
// one TTF_Font per pixel size, and a cache of rendered strings (white, tinted
// at draw time) that drops what has not been drawn for a while.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace sdlfront {

class TextCache {
 public:
  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Finds the fonts; false with a message saying what to install.
  bool Open(std::string& error);
  void SetRenderer(SDL_Renderer* r);

  struct Entry {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  // White text at `px` pixels; the texture stays valid until the next EndFrame.
  Entry Get(std::string_view text, int px, bool bold);
  // Size the text would have, without making a texture.
  bool Measure(std::string_view text, int px, bool bold, int& w, int& h);
  void EndFrame();

  static std::string FindFont(bool bold);

 private:
  TTF_Font* Font(int px, bool bold);
  struct Cached {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    unsigned lastUsed = 0;
  };
  SDL_Renderer* renderer_ = nullptr;
  std::string regularPath_, boldPath_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::map<std::string, Cached, std::less<>> cache_;
  std::string key_;
  unsigned frame_ = 0;
  bool ttfInit_ = false;
};

}  // namespace sdlfront

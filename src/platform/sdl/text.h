// Text through SDL2_ttf: the DejaVu fonts from Debian's fonts-dejavu-core,
// one TTF_Font per pixel size, and a cache of rendered strings (white ink,
// tinted at draw time) and of measured sizes. A string is shaped once while it
// stays in use; what has not been drawn or measured for a while is dropped.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/text_source.h"

namespace sdlfront {

class TextCache final : public render::TextSource {
 public:
  TextCache();
  ~TextCache() override;
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Finds the fonts; false with a message saying what to install.
  bool Open(std::string& error);
  // Textures are made for this renderer when `textures` (SDL's back end);
  // the software back end draws the surfaces.
  void SetRenderer(SDL_Renderer* r, bool textures = true);

  render::TextImage Get(std::string_view text, int px, bool bold) override;
  bool Measure(std::string_view text, int px, bool bold, int& w, int& h) override;
  void EndFrame() override;

  // Calls into SDL_ttf that shaped text (measuring or rendering) so far.
  long long shaped() const { return shaped_; }

  static std::string FindFont(bool bold);

 private:
  TTF_Font* Font(int px, bool bold);
  // A fixed table of strings in use: finding or adding one allocates nothing.
  static constexpr int kSlots = 512, kProbe = 16, kKeyBytes = 56;
  struct Slot {
    std::uint64_t hash = 0;
    std::size_t len = 0;
    int px = 0;
    bool bold = false, used = false, measured = false, rendered = false;
    char key[kKeyBytes] = {};  // the text's first bytes; the hash covers all of it
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    unsigned lastUsed = 0;
  };
  // The text's slot, made if need be; null when every candidate is in use this frame.
  Slot* Find(std::string_view text, int px, bool bold);
  void Drop(Slot& s);
  const char* CString(std::string_view text);

  SDL_Renderer* renderer_ = nullptr;
  bool textures_ = true;
  std::string regularPath_, boldPath_;
  std::vector<TTF_Font*> fonts_;  // by pixel size and weight, opened when first asked for
  std::vector<Slot> slots_;
  std::string cstr_;
  unsigned frame_ = 0;
  long long shaped_ = 0;
  bool ttfInit_ = false;
};

}  // namespace sdlfront

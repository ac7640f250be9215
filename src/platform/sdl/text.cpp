#include "platform/sdl/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

namespace sdlfront {
namespace {

bool Exists(const std::string& path) {
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

constexpr int kMinPx = 6, kMaxPx = 400;
constexpr unsigned kKeepFrames = 90;  // a string not drawn for this long is dropped

}  // namespace

std::string TextCache::FindFont(bool bold) {
  const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("DRAGBIKE_FONT_DIR")) dirs.emplace_back(env);
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  dirs.emplace_back("/usr/share/fonts/dejavu");
  dirs.emplace_back("/usr/share/fonts/TTF");
  dirs.emplace_back("/usr/local/share/fonts");
  for (const auto& d : dirs) {
    std::string p = d + "/" + name;
    if (Exists(p)) return p;
  }
  return {};
}

TextCache::~TextCache() {
  for (auto& [k, c] : cache_) Drop(c);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttfInit_) TTF_Quit();
}

void TextCache::Drop(Cached& c) {
  if (c.texture) SDL_DestroyTexture(c.texture);
  if (c.surface) SDL_FreeSurface(c.surface);
  c.texture = nullptr;
  c.surface = nullptr;
}

bool TextCache::Open(std::string& error) {
  regularPath_ = FindFont(false);
  boldPath_ = FindFont(true);
  if (regularPath_.empty() || boldPath_.empty()) {
    error =
        "no DejaVu Sans font found (looked in /usr/share/fonts/truetype/dejavu and "
        "$DRAGBIKE_FONT_DIR); install the Debian package fonts-dejavu-core";
    return false;
  }
  if (!ttfInit_) {
    if (TTF_Init() != 0) {
      error = std::string("SDL_ttf failed to start: ") + TTF_GetError();
      return false;
    }
    ttfInit_ = true;
  }
  TTF_Font* probe = Font(20, false);
  if (!probe) {
    error = "cannot open font '" + regularPath_ + "': " + TTF_GetError();
    return false;
  }
  return true;
}

void TextCache::SetRenderer(SDL_Renderer* r, bool textures) {
  if (r == renderer_ && textures == textures_) return;
  for (auto& [k, c] : cache_) Drop(c);
  cache_.clear();
  renderer_ = r;
  textures_ = textures;
}

TTF_Font* TextCache::Font(int px, bool bold) {
  px = std::clamp(px, kMinPx, kMaxPx);
  auto key = std::make_pair(px, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), px);
  fonts_[key] = f;
  return f;
}

TextCache::Cached& TextCache::Slot(std::string_view text, int px, bool bold) {
  // The key is built in a kept buffer: looking up a string in use allocates nothing.
  key_.assign(text);
  key_ += '\x1f';
  char num[16];
  std::snprintf(num, sizeof num, "%d%c", px, bold ? 'b' : 'r');
  key_ += num;
  auto it = cache_.find(key_);
  if (it == cache_.end()) it = cache_.emplace(key_, Cached{}).first;
  it->second.lastUsed = frame_;
  return it->second;
}

bool TextCache::Measure(std::string_view text, int px, bool bold, int& w, int& h) {
  w = h = 0;
  if (text.empty()) return false;
  px = std::clamp(px, kMinPx, kMaxPx);
  Cached& c = Slot(text, px, bold);
  if (!c.measured) {
    TTF_Font* f = Font(px, bold);
    if (!f) return false;
    text_.assign(text);
    ++shaped_;
    if (TTF_SizeUTF8(f, text_.c_str(), &c.w, &c.h) != 0) return false;
    c.measured = true;
  }
  w = c.w;
  h = c.h;
  return true;
}

TextCache::Entry TextCache::Get(std::string_view text, int px, bool bold) {
  if (text.empty()) return {};
  px = std::clamp(px, kMinPx, kMaxPx);
  Cached& c = Slot(text, px, bold);
  if (!c.rendered) {
    c.rendered = true;
    if (TTF_Font* f = Font(px, bold)) {
      text_.assign(text);
      ++shaped_;
      if (SDL_Surface* surf = TTF_RenderUTF8_Blended(f, text_.c_str(), SDL_Color{255, 255, 255, 255})) {
        // The software back end reads the pixels as ARGB8888.
        c.surface = surf->format->format == SDL_PIXELFORMAT_ARGB8888
                        ? surf
                        : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
        if (c.surface != surf) SDL_FreeSurface(surf);
        if (c.surface) {
          c.w = c.surface->w;
          c.h = c.surface->h;
          c.measured = true;
        }
      }
    }
  }
  if (c.surface && !c.texture && textures_ && renderer_) {
    c.texture = SDL_CreateTextureFromSurface(renderer_, c.surface);
    if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
  }
  return {c.surface, c.texture, c.w, c.h};
}

void TextCache::EndFrame() {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      Drop(it->second);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sdlfront

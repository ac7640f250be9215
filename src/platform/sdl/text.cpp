#include "platform/sdl/text.h"

#include <algorithm>
#include <cstdio>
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
  for (auto& [k, c] : cache_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  for (auto& [k, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttfInit_) TTF_Quit();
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

void TextCache::SetRenderer(SDL_Renderer* r) {
  if (r == renderer_) return;
  for (auto& [k, c] : cache_)
    if (c.texture) SDL_DestroyTexture(c.texture);
  cache_.clear();
  renderer_ = r;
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

bool TextCache::Measure(std::string_view text, int px, bool bold, int& w, int& h) {
  TTF_Font* f = Font(px, bold);
  if (!f || text.empty()) {
    w = h = 0;
    return false;
  }
  std::string s(text);
  return TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0;
}

TextCache::Entry TextCache::Get(std::string_view text, int px, bool bold) {
  if (text.empty() || !renderer_) return {};
  px = std::clamp(px, kMinPx, kMaxPx);
  key_.assign(text);
  key_ += '\x1f';
  key_ += std::to_string(px);
  key_ += bold ? 'b' : 'r';
  auto it = cache_.find(key_);
  if (it == cache_.end()) {
    Cached c;
    if (TTF_Font* f = Font(px, bold)) {
      std::string s(text);
      if (SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255})) {
        c.texture = SDL_CreateTextureFromSurface(renderer_, surf);
        c.w = surf->w;
        c.h = surf->h;
        SDL_FreeSurface(surf);
        if (c.texture) SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
      }
    }
    it = cache_.emplace(key_, c).first;
  }
  it->second.lastUsed = frame_;
  return {it->second.texture, it->second.w, it->second.h};
}

void TextCache::EndFrame() {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sdlfront

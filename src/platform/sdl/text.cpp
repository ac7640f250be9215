/*
 * Turns strings into white images and sizes, each kept in a slot keyed by text, pixel size and
 * weight. Get and Measure both go through Find, which returns the matching slot or claims one, and
 * then fill in only what the slot lacks. Open must succeed first, since it finds the font paths
 * and starts SDL_ttf. EndFrame advances the frame counter that decides which slots may be reused
 * and which are dropped.
 */
#include "platform/sdl/text.h"

#include "render/font_metrics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>


namespace sdlfront {
namespace {

constexpr int kMinPx = 6, kMaxPx = 400;

// The browser's fonts hold only the glyphs the game's texts use: a text
// needing another (a box would show) is reported, once a run.
void CheckGlyphs(TTF_Font* f, std::string_view text) {
  static bool reported = false;
  if (reported) return;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload bits: for the bytes C3 A9, len is 2, the mask 0x1F
    // leaves 3, and the loop makes 3 << 6 | 0x29 = 0xE9. The loop also stops where a text ends
    // inside a character.
    Uint32 cp = len == 1 ? b : b & (0x7Fu >> len);
    for (int k = 1; k < len && i + static_cast<std::size_t>(k) < text.size(); ++k)
      cp = cp << 6 | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3Fu);
    i += static_cast<std::size_t>(len);
    if (cp >= 0x20 && !TTF_GlyphIsProvided32(f, cp)) {
      std::fprintf(stderr, "dragbike: the font has no glyph for U+%04X (in \"%.*s\")\n",
                   static_cast<unsigned>(cp), static_cast<int>(text.size()), text.data());
      reported = true;
      return;
    }
  }
}
constexpr unsigned kKeepFrames = 90;  // a string not drawn for this long is dropped

}  // namespace

std::string TextCache::FindFont(bool bold) { return render::FontMetrics::FindFont(bold); }

TextCache::TextCache()
    : fonts_(static_cast<size_t>(kMaxPx - kMinPx + 1) * 2, nullptr), slots_(kSlots) {
  cstr_.reserve(1024);
}

TextCache::~TextCache() {
  for (Slot& c : slots_) Drop(c);
  for (TTF_Font* f : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttfInit_) TTF_Quit();
}

void TextCache::Drop(Slot& c) {
  if (c.texture) SDL_DestroyTexture(c.texture);
  if (c.surface) SDL_FreeSurface(c.surface);
  c = Slot{};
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
  // Textures belong to the renderer that made them, so a change empties every slot, surfaces and
  // sizes included.
  for (Slot& c : slots_) Drop(c);
  renderer_ = r;
  textures_ = textures;
}

TTF_Font* TextCache::Font(int px, bool bold) {
  px = std::clamp(px, kMinPx, kMaxPx);
  // Regular and bold alternate by size: 20 bold is entry (20 - 6) * 2 + 1 = 29. A font that fails
  // to open stays null and is tried again at the next call.
  TTF_Font*& f = fonts_[static_cast<size_t>(px - kMinPx) * 2 + (bold ? 1 : 0)];
  if (!f) f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), px);
  return f;
}

// A string_view need not end in a zero byte, which SDL_ttf needs. The pointer holds until the next
// call.
const char* TextCache::CString(std::string_view text) {
  cstr_.assign(text);  // within the kept capacity for any label the game shows
  return cstr_.c_str();
}

TextCache::Slot* TextCache::Find(std::string_view text, int px, bool bold) {
  std::uint64_t h = 1469598103934665603ull;
  for (char ch : text) h = (h ^ static_cast<std::uint8_t>(ch)) * 1099511628211ull;
  h ^= (static_cast<std::uint64_t>(px) << 1 | (bold ? 1u : 0u)) * 0x9E3779B97F4A7C15ull;
  const std::size_t keyLen = std::min(text.size(), static_cast<std::size_t>(kKeyBytes));
  const std::size_t base = static_cast<std::size_t>(h % kSlots);
  Slot* free = nullptr;
  Slot* oldest = nullptr;
  for (int i = 0; i < kProbe; ++i) {
    Slot& s = slots_[(base + static_cast<std::size_t>(i)) % kSlots];
    // At most the first 56 bytes are compared; beyond them a match rests on the hash and the
    // length.
    if (s.used && s.hash == h && s.len == text.size() && s.px == px && s.bold == bold &&
        std::memcmp(s.key, text.data(), keyLen) == 0) {
      s.lastUsed = frame_;
      return &s;
    }
    // The search goes on past a free slot, since Drop leaves gaps and the text may sit further
    // along.
    if (!s.used) {
      if (!free) free = &s;
    } else if (s.lastUsed != frame_ && (!oldest || s.lastUsed < oldest->lastUsed)) {
      oldest = &s;  // never one handed out this frame: its ink may still be queued
    }
  }
  Slot* s = free ? free : oldest;
  if (!s) return nullptr;
  Drop(*s);
  s->used = true;
  s->hash = h;
  s->len = text.size();
  s->px = px;
  s->bold = bold;
  std::memcpy(s->key, text.data(), keyLen);
  s->lastUsed = frame_;
  return s;
}

bool TextCache::Measure(std::string_view text, int px, bool bold, int& w, int& h) {
  w = h = 0;
  if (text.empty()) return false;
  // Clamped before the lookup, so sizes 400 and 500 share one slot.
  px = std::clamp(px, kMinPx, kMaxPx);
  Slot* c = Find(text, px, bold);
  if (!c) return false;
  if (!c->measured) {
    TTF_Font* f = Font(px, bold);
    if (!f) return false;
    ++shaped_;
    if (TTF_SizeUTF8(f, CString(text), &c->w, &c->h) != 0) return false;
    c->measured = true;
  }
  w = c->w;
  h = c->h;
  return true;
}

render::TextImage TextCache::Get(std::string_view text, int px, bool bold) {
  if (text.empty()) return {};
  px = std::clamp(px, kMinPx, kMaxPx);
  Slot* c = Find(text, px, bold);
  if (!c) return {};
  if (!c->rendered) {
    // Set before the attempt, so a text that fails to render is not tried again while its slot
    // lives.
    c->rendered = true;
    if (TTF_Font* f = Font(px, bold)) {
      ++shaped_;
      CheckGlyphs(f, text);
      if (SDL_Surface* surf = TTF_RenderUTF8_Blended(f, CString(text), SDL_Color{255, 255, 255, 255})) {
        // The software back end reads the pixels as ARGB8888.
        c->surface = surf->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? surf
                         : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
        // After a conversion the original is freed, even if the conversion failed and left
        // `surface` null.
        if (c->surface != surf) SDL_FreeSurface(surf);
        if (c->surface) {
          c->w = c->surface->w;
          c->h = c->surface->h;
          c->measured = true;
        }
      }
    }
  }
  // Kept apart from rendering, so a texture that could not be made is tried again from the surface
  // at the next Get.
  if (c->surface && !c->texture && textures_ && renderer_) {
    c->texture = SDL_CreateTextureFromSurface(renderer_, c->surface);
    if (c->texture) SDL_SetTextureBlendMode(c->texture, SDL_BLENDMODE_BLEND);
  }
  if (!c->surface) return {nullptr, 0, c->texture, c->w, c->h};
  return {static_cast<const std::uint8_t*>(c->surface->pixels), c->surface->pitch, c->texture,
          c->w, c->h};
}

void TextCache::EndFrame() {
  ++frame_;
  // A text last used in frame 10 is kept at frame 100, 90 later, and dropped at 101.
  for (Slot& c : slots_)
    if (c.used && frame_ - c.lastUsed > kKeepFrames) Drop(c);
}

}  // namespace sdlfront

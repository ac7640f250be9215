/*
 * Turns the regular and bold TrueType files into lookup tables and measures text from them without
 * drawing any. Opening finds each file and parses it into one of two faces: code point to glyph,
 * glyph to advance, plus a few vertical measures. Measuring then decodes UTF-8, goes through both
 * maps and sums scaled advances, and label fitting builds on that width. Loading must come first,
 * since an unloaded face measures every string as 0 wide and fitting then leaves the size
 * unshrunk.
 */
#include "render/font_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/file_read.h"

namespace render {
namespace {

// Big-endian readers over the file's bytes; out of range reads as 0, and the
// loader checks every table's bounds before it walks it.
struct Bytes {
  // Held by reference, so the byte vector must outlive this reader.
  const std::vector<unsigned char>& b;
  std::uint32_t U8(std::size_t at) const { return at < b.size() ? b[at] : 0; }
  std::uint32_t U16(std::size_t at) const { return U8(at) << 8 | U8(at + 1); }
  // The cast to 16 bits restores the sign: 0xFE3B reads as -453, not 65083.
  std::int32_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const { return U16(at) << 16 | U16(at + 2); }
};

struct Table {
  std::size_t at = 0, size = 0;
  bool found = false;
};

// Walks the 16-byte directory records that follow the 12-byte file header. A table whose range
// leaves the file comes back as not found, so callers handle damaged and absent tables alike.
Table FindTable(const Bytes& f, const char* tag) {
  const std::uint32_t count = f.U16(4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t rec = 12 + 16 * static_cast<std::size_t>(i);
    bool same = true;
    for (int c = 0; c < 4; ++c)
      same = same && f.U8(rec + static_cast<std::size_t>(c)) == static_cast<unsigned char>(tag[c]);
    if (!same) continue;
    Table t{f.U32(rec + 8), f.U32(rec + 12), true};
    // Subtracting after the first test keeps the sum of offset and size from overflowing where
    // size_t is 32 bits.
    if (t.at > f.b.size() || t.size > f.b.size() - t.at) return {};
    return t;
  }
  return {};
}

// Next code point of UTF-8 text; a broken sequence reads as one U+FFFD.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  // The mask drops the length bits of the lead byte: E2 82 AC has two more bytes, so E2 gives 2,
  // then 0x82, then 0x20AC.
  std::uint32_t cp = c & (0x3Fu >> more);
  for (int k = 0; k < more; ++k) {
    // The offending byte is not consumed, so the next call starts on it and a valid character
    // after a broken one survives.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  }
  return cp;
}

// A plain file only: opening a FIFO named like a font would wait for a writer.
bool Exists(const std::string& path) {
  return engine::KindOfPath(path) == engine::FileKind::Plain;
}

// DejaVu Sans Bold is about 700 KiB; any font this reads is well under.
constexpr std::size_t kMaxFontBytes = std::size_t{16} << 20;

}  // namespace

std::string FontMetrics::FindFont(bool bold) {
  const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  std::vector<std::string> dirs;
  // Comes first in the list, so its font wins over an installed one; if the file isn't there, the
  // search goes on.
  if (const char* env = std::getenv("DRAGBIKE_FONT_DIR")) dirs.emplace_back(env);
  for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                        "/usr/share/fonts/TTF", "/usr/local/share/fonts"})
    dirs.emplace_back(d);
  for (const auto& d : dirs) {
    std::string p = d + "/" + name;
    if (Exists(p)) return p;
  }
  return {};
}

bool FontMetrics::Open(std::string& error) {
  for (int bold = 0; bold < 2; ++bold) {
    const std::string path = FindFont(bold != 0);
    if (path.empty()) {
      error =
          "no DejaVu Sans font found (looked in /usr/share/fonts/truetype/dejavu and "
          "$DRAGBIKE_FONT_DIR); install the Debian package fonts-dejavu-core";
      return false;
    }
    if (!Load(path, face_[bold], error)) return false;
  }
  return true;
}

bool FontMetrics::Load(const std::string& path, Face& face, std::string& error) {
  // Clears any earlier load, and `ok` is set only at the very end, so a failure part way leaves
  // the face unusable.
  face = Face{};
  std::string raw;
  engine::ReadFailure failure;
  if (!engine::ReadPlainFile(path, {kMaxFontBytes, "a font"}, raw, failure)) {
    error = failure.message;
    return false;
  }
  const std::vector<unsigned char> bytes(raw.begin(), raw.end());
  const Bytes f{bytes};
  const Table head = FindTable(f, "head"), hhea = FindTable(f, "hhea"),
              hmtx = FindTable(f, "hmtx"), cmap = FindTable(f, "cmap"),
              maxp = FindTable(f, "maxp");
  if (!head.found || !hhea.found || !hmtx.found || !cmap.found || !maxp.found || head.size < 54 ||
      hhea.size < 36 || maxp.size < 6) {
    error = "'" + path + "' is not a font with metrics this game can read";
    return false;
  }
  // The floor of 16 keeps later divisions by this value away from zero.
  face.unitsPerEm = static_cast<float>(std::max<std::uint32_t>(16, f.U16(head.at + 18)));
  face.ascent = static_cast<float>(f.S16(hhea.at + 4));
  face.descent = static_cast<float>(-f.S16(hhea.at + 6));
  const std::uint32_t glyphs = f.U16(maxp.at + 4);
  const std::uint32_t metrics = std::min<std::uint32_t>(f.U16(hhea.at + 34), glyphs);
  // Also rejects a font with no glyphs, which guarantees that glyph 0 has an advance to fall back
  // on.
  if (metrics == 0 || hmtx.size < metrics * 4) {
    error = "'" + path + "': its advance table is short";
    return false;
  }
  face.advance.resize(glyphs);
  // Glyphs past the last full entry share its advance: with 3 entries and 5 glyphs, glyphs 3 and 4
  // use entry 2.
  for (std::uint32_t g = 0; g < glyphs; ++g)
    face.advance[g] = static_cast<std::uint16_t>(f.U16(hmtx.at + 4 * std::min(g, metrics - 1)));

  // Unicode BMP mapping: cmap format 4 of platform 3 encoding 1 (or platform 0).
  std::size_t sub = 0;
  for (std::uint32_t i = 0, n = f.U16(cmap.at + 2); i < n; ++i) {
    const std::size_t rec = cmap.at + 4 + 8 * static_cast<std::size_t>(i);
    const std::uint32_t platform = f.U16(rec), encoding = f.U16(rec + 2);
    const std::size_t at = cmap.at + f.U32(rec + 4);
    // If several subtables qualify, the last one listed is used.
    if (f.U16(at) == 4 && ((platform == 3 && encoding == 1) || platform == 0)) sub = at;
  }
  if (sub == 0 || sub + 14 > bytes.size()) {
    error = "'" + path + "' has no Unicode character map";
    return false;
  }
  // The field holds twice the segment count. Four parallel arrays of 16-bit values follow the
  // 14-byte header, with one padding word after the end codes.
  const std::uint32_t segs = f.U16(sub + 6) / 2;
  const std::size_t ends = sub + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                    offsets = deltas + 2 * segs;
  if (offsets + 2 * segs > bytes.size()) {
    error = "'" + path + "': its character map is cut short";
    return false;
  }
  for (std::uint32_t s = 0; s < segs; ++s) {
    const std::uint32_t end = f.U16(ends + 2 * s), start = f.U16(starts + 2 * s);
    const std::uint32_t delta = f.U16(deltas + 2 * s);
    const std::size_t offAt = offsets + 2 * s;
    const std::uint32_t off = f.U16(offAt);
    // 0xFFFF belongs to the closing sentinel segment and maps no character.
    for (std::uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
      std::uint32_t g = 0;
      if (off == 0) {
        // The delta wraps at 16 bits: 0x41 + 0xFFE3 = 0x10024, which becomes glyph 0x24.
        g = (c + delta) & 0xFFFF;
      } else {
        // The offset counts from the position of its own entry in the offsets array, not from the
        // start of the subtable.
        g = f.U16(offAt + off + 2 * (c - start));
        if (g != 0) g = (g + delta) & 0xFFFF;
      }
      // Dropping glyph numbers beyond the count keeps the unchecked advance lookup in Width within
      // bounds.
      if (g != 0 && g < glyphs) face.glyphOf[c] = static_cast<std::uint16_t>(g);
    }
  }

  const Table os2 = FindTable(f, "OS/2");
  // Cap height sits at byte 88 from table version 2 on; otherwise the default stays.
  if (os2.found && os2.size >= 90 && f.U16(os2.at) >= 2 && f.S16(os2.at + 88) > 0)
    face.capEm = static_cast<float>(f.S16(os2.at + 88)) / face.unitsPerEm;
  face.ok = true;
  return true;
}

float FontMetrics::Width(std::string_view text, int px, bool bold) const {
  const Face& face = face_[bold ? 1 : 0];
  if (!face.ok || text.empty()) return 0;
  px = std::clamp(px, kMinTextPx, kMaxTextPx);
  const float scale = static_cast<float>(px) / face.unitsPerEm;
  // The last letter's ink may reach a pixel past its advance.
  float w = 1;
  for (std::size_t i = 0; i < text.size();) {
    auto it = face.glyphOf.find(NextCodePoint(text, i));
    // Characters the font lacks are measured as glyph 0.
    const std::uint32_t g = it == face.glyphOf.end() ? 0 : it->second;
    // Rounding happens per letter, before summing: 1401 units at 16 px and 2048 per em is 10.95,
    // so 11.
    w += std::round(static_cast<float>(face.advance[g]) * scale);
  }
  return w;
}

float FontMetrics::LineHeight(int px, bool bold) const {
  const Face& face = face_[bold ? 1 : 0];
  px = std::clamp(px, kMinTextPx, kMaxTextPx);
  return std::ceil((face.ascent + face.descent) * static_cast<float>(px) / face.unitsPerEm);
}

int FittedPixelSize(const FontMetrics& fonts, std::string_view text, float px, bool bold,
                    bool fit, float boxW) {
  // Capped before rounding so that a huge size still fits an int.
  px = std::min(px, 4000.0f);
  int ipx = static_cast<int>(std::lround(px));
  if (fit && fonts.open() && boxW > 0) {
    const float tw = fonts.Width(text, std::clamp(ipx, kMinTextPx, kMaxTextPx), bold);
    // Too wide for its rectangle: shrink rather than spill over a neighbour.
    if (tw > boxW) ipx = std::max(kMinTextPx, static_cast<int>(static_cast<float>(ipx) * boxW / tw));
  }
  return std::clamp(ipx, kMinTextPx, kMaxTextPx);
}

}  // namespace render

// How wide a label's text is, without SDL: the advance tables of
// the DejaVu Sans fonts the window draws with, read from the font files. The
// renderer fits its labels by these widths and the layout reports them, so
// what `dragbike layout` says is what the window draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace render {

// Cap height of DejaVu Sans (Book and Bold) in ems.
inline constexpr float kCapHeightEm = 0.729f;
// The smallest and largest pixel size text is drawn at.
inline constexpr int kMinTextPx = 6, kMaxTextPx = 400;

class FontMetrics {
 public:
  // Reads both weights; false with a message saying what to install.
  bool Open(std::string& error);
  bool open() const { return face_[0].ok && face_[1].ok; }

  // Width in pixels of one line of text at `px` pixels, as the text library
  // lays it out: each advance rounded to a pixel, no kerning.
  float Width(std::string_view text, int px, bool bold) const;
  // Height of a line of text at `px` pixels (ascent + descent).
  float LineHeight(int px, bool bold) const;
  float capHeightEm(bool bold) const { return face_[bold ? 1 : 0].capEm; }

  // Where the fonts are: $DRAGBIKE_FONT_DIR, then Debian's folders.
  static std::string FindFont(bool bold);

 private:
  struct Face {
    bool ok = false;
    float unitsPerEm = 2048;
    float ascent = 0, descent = 0;  // font units, descent positive
    float capEm = kCapHeightEm;
    std::vector<std::uint16_t> advance;  // by glyph
    std::unordered_map<std::uint32_t, std::uint16_t> glyphOf;  // code point -> glyph
  };
  static bool Load(const std::string& path, Face& face, std::string& error);
  Face face_[2];
};

// The pixel size a label is drawn at: its font size, shrunk to fit when
// `fit` and the text is wider than `boxW` pixels.
int FittedPixelSize(const FontMetrics& fonts, std::string_view text, float px, bool bold,
                    bool fit, float boxW);

}  // namespace render

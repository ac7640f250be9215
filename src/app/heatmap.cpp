/*
 * Lays out a picture of win rates, one square grid per panel with a legend below, and hands the
 * pixels to the PNG writer. WriteHeatMap derives every size from the number of bikes, classes and
 * panels, then allocates one Canvas and paints it back to front, so later fills cover earlier
 * ones. Cells and the legend ramp both take their colour from RateColour, which keeps the key true
 * to the grids. Captions come from a small built-in font, so no font library is needed.
 */
#include "app/heatmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/png/png_writer.h"

namespace {

// A 5x7 pixel font for the captions: each glyph is seven rows, five bits a
// row, the leftmost pixel in the highest bit.
struct Glyph {
  char c;
  std::uint8_t rows[7];
};
// Find searches this table in order. A character without an entry, such as the space, draws
// nothing but still takes up its width in Text.
constexpr Glyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'%', {24, 25, 2, 4, 8, 19, 3}},     {'.', {0, 0, 0, 0, 0, 12, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {':', {0, 12, 12, 0, 12, 12, 0}},
    {'/', {0, 1, 2, 4, 8, 16, 0}},       {'(', {2, 4, 8, 8, 8, 4, 2}},
    {')', {8, 4, 2, 2, 2, 4, 8}},        {'\'', {4, 4, 8, 0, 0, 0, 0}},
    {',', {0, 0, 0, 0, 12, 4, 8}},       {'=', {0, 0, 31, 0, 31, 0, 0}},
};

// Folds lower case to upper, since the table holds capitals only. Returns null for a character
// with no glyph, which Text has to check.
const Glyph* Find(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// An RGBA image, four bytes a pixel, rows from the top down. The buffer starts zeroed and
// therefore transparent, so the background must be filled first.
struct Canvas {
  int w, h;
  std::vector<std::uint8_t> px;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(w) * h * 4) {}
  // Clips the rectangle to the canvas, so callers may pass positions partly or wholly outside it.
  // A zero or negative size paints nothing.
  void Fill(int x0, int y0, int ww, int hh, const unsigned char rgb[3]) {
    for (int y = std::max(0, y0); y < std::min(h, y0 + hh); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x0 + ww); ++x) {
        std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = rgb[0];
        p[1] = rgb[1];
        p[2] = rgb[2];
        p[3] = 255;
      }
  }
  // Text with its top-left corner at (x, y); `scale` pixels per font pixel.
  int Text(int x, int y, const std::string& s, int scale, const unsigned char rgb[3]) {
    for (char c : s) {
      if (const Glyph* g = Find(c))
        for (int r = 0; r < 7; ++r)
          for (int col = 0; col < 5; ++col)
            if (g->rows[r] & (16 >> col)) Fill(x + col * scale, y + r * scale, scale, scale, rgb);
      // Five columns of glyph and one blank, advanced even when no glyph was found.
      x += 6 * scale;
    }
    return x;
  }
  // The last character's blank column is taken off so that centring comes out even: "50%" at scale
  // 2 is 3 * 12 - 2 = 34 pixels.
  static int TextWidth(const std::string& s, int scale) {
    return static_cast<int>(s.size()) * 6 * scale - scale;
  }
};

constexpr unsigned char kBackground[3] = {34, 36, 44};
constexpr unsigned char kInk[3] = {235, 235, 240};
constexpr unsigned char kDim[3] = {150, 155, 170};
constexpr unsigned char kGrid[3] = {20, 20, 26};
constexpr unsigned char kNotRaced[3] = {85, 88, 100};

}  // namespace

// Blends linearly between the two stops around the rate. For 0.6 the lower stop is 0.5 and t is
// 0.4, so red is 244 - 148 * 0.4 = 184.8, rounded to 185. Rates outside 0 to 1 take the end
// colours; NaN has to be sorted out by the caller, as the clamp does not remove it.
void RateColour(double rate, unsigned char rgb[3]) {
  struct Stop {
    double at;
    double c[3];
  };
  static constexpr Stop kStops[] = {{0.0, {120, 0, 24}},
                                    {0.25, {226, 88, 58}},
                                    {0.5, {244, 232, 196}},
                                    {0.75, {96, 184, 96}},
                                    {1.0, {0, 92, 44}}};
  const double r = std::clamp(rate, 0.0, 1.0);
  // Stops at the last but one entry at the latest, so i + 1 is a valid stop even for a rate of 1.
  std::size_t i = 0;
  while (i + 2 < std::size(kStops) && r > kStops[i + 1].at) ++i;
  const double t = (r - kStops[i].at) / (kStops[i + 1].at - kStops[i].at);
  for (int k = 0; k < 3; ++k)
    rgb[k] = static_cast<unsigned char>(
        std::lround(kStops[i].c[k] + (kStops[i + 1].c[k] - kStops[i].c[k]) * t));
}

bool WriteHeatMap(const HeatMap& map, const std::string& path, std::string& error) {
  const int n = static_cast<int>(map.bikeClass.size());
  if (n == 0 || map.panels.empty()) {
    error = "nothing to draw";
    return false;
  }
  const int cell = n <= 20 ? 20 : 12;
  const int gap = 3;  // between classes
  // Counts runs of equal neighbours, not distinct values: bikes of one class must be adjacent, or
  // the class is split into several groups, each with its own gap and label.
  int classes = 1;
  for (int i = 1; i < n; ++i)
    if (map.bikeClass[i] != map.bikeClass[i - 1]) ++classes;
  const int grid = n * cell + (classes - 1) * gap;
  const int labelW = 116, titleH = 34, topLabelH = 22, margin = 24;
  const int panelW = labelW + grid + margin, panelH = titleH + topLabelH + grid + margin;
  // At least one column, because the panel positions divide by this, and no more columns than
  // panels, so no empty space is reserved.
  const int cols = std::max(1, std::min(map.columns, static_cast<int>(map.panels.size())));
  // Rounds up: five panels in two columns need three rows.
  const int rows = (static_cast<int>(map.panels.size()) + cols - 1) / cols;
  const int legendH = 120;
  Canvas cv(margin + cols * panelW, margin + rows * panelH + legendH);
  cv.Fill(0, 0, cv.w, cv.h, kBackground);

  // Where bike i's row or column starts, inside the grid.
  std::vector<int> at(static_cast<size_t>(n));
  // With 20-pixel cells and classes 0, 0, 1 the starts are 0, 20 and 43. The last start plus one
  // cell gives 63, which equals the grid size computed above; the two sums must stay in step.
  for (int i = 0, pos = 0; i < n; ++i) {
    if (i > 0 && map.bikeClass[i] != map.bikeClass[i - 1]) pos += gap;
    at[static_cast<size_t>(i)] = pos;
    pos += cell;
  }
  // A class without a name is captioned with its number.
  auto className = [&](int c) {
    return c >= 0 && c < static_cast<int>(map.className.size()) ? map.className[c]
                                                                  : std::to_string(c);
  };

  for (std::size_t p = 0; p < map.panels.size(); ++p) {
    const HeatPanel& panel = map.panels[p];
    const int ox = margin + static_cast<int>(p % cols) * panelW;
    const int oy = margin + static_cast<int>(p / cols) * panelH;
    cv.Text(ox, oy, panel.title, 3, kInk);
    const int gx = ox + labelW, gy = oy + titleH + topLabelH;
    // Painted one pixel larger than the grid on each side. The cells are drawn a pixel short, so
    // this colour shows through as the lines between them and as the wider bands between classes.
    cv.Fill(gx - 1, gy - 1, grid + 2, grid + 2, kGrid);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) {
        // Rates are stored row by row, so each panel must hold n * n of them in the same bike
        // order as bikeClass.
        const double v = panel.rate[static_cast<size_t>(r) * n + c];
        unsigned char rgb[3];
        // NaN marks a matchup that was not raced and must be caught before RateColour.
        if (std::isnan(v))
          std::copy(kNotRaced, kNotRaced + 3, rgb);
        else
          RateColour(v, rgb);
        cv.Fill(gx + at[static_cast<size_t>(c)], gy + at[static_cast<size_t>(r)], cell - 1,
                cell - 1, rgb);
      }
    // Class names beside and above their groups.
    for (int i = 0; i < n;) {
      // Finds the end of the run of equal classes starting at i; j is one past its last bike.
      int j = i;
      while (j < n && map.bikeClass[j] == map.bikeClass[i]) ++j;
      const int from = at[static_cast<size_t>(i)], to = at[static_cast<size_t>(j - 1)] + cell;
      const std::string name = className(map.bikeClass[i]);
      // The 7 is half the height of a scale 2 glyph, which centres the name on its group's rows.
      cv.Text(ox, gy + (from + to) / 2 - 7, name, 2, kDim);
      cv.Text(gx + (from + to) / 2 - Canvas::TextWidth(name, 2) / 2, gy - topLabelH + 2, name, 2,
              kDim);
      i = j;
    }
  }

  // Legend: the colour ramp with its rates, the grey of matchups not raced.
  const int ly = margin + rows * panelH;
  const int lx = margin + labelW;
  const int rampW = std::min(600, cv.w - lx - 260);
  for (int x = 0; x < rampW; ++x) {
    unsigned char rgb[3];
    // Dividing by rampW - 1 makes the last column exactly 1.
    RateColour(static_cast<double>(x) / (rampW - 1), rgb);
    cv.Fill(lx + x, ly, 1, 28, rgb);
  }
  for (int k = 0; k <= 4; ++k) {
    const std::string label = std::to_string(k * 25) + "%";
    // Uses the same rampW - 1 span as the ramp, so each tick sits under its own rate: at 600
    // pixels the 50% tick is at column 299.
    const int x = lx + (rampW - 1) * k / 4;
    cv.Fill(x, ly + 28, 1, 6, kInk);
    cv.Text(x - Canvas::TextWidth(label, 2) / 2, ly + 38, label, 2, kInk);
  }
  cv.Fill(lx + rampW + 40, ly, 28, 28, kNotRaced);
  cv.Text(lx + rampW + 76, ly + 7, "NOT RACED", 2, kInk);
  cv.Text(lx, ly + 64, "PLAYER'S WIN RATE. ROWS: THE PLAYER'S BIKE, COLUMNS: THE OPPONENT'S.", 2,
          kDim);
  return pngfile::WritePng(path, cv.w, cv.h, cv.px.data(), error);
}

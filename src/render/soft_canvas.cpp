/*
 * Every shape here is reduced to half-open pixel runs [x0, x1), one or two a row, whose edges are
 * rounded by Cover so that neighbours agree on who owns a pixel. Flat shapes write their runs
 * through Span; images and blobs work out an alpha per pixel and blend it themselves with Over.
 * Drawing needs px_, which Begin borrows from the target or Attach sets; while it is null the draw
 * calls do nothing. End gives the target's buffer back and presents it. Runs are clipped to w_ and
 * h_ before a pixel is touched, since the writers check no bounds.
 */
#include "render/soft_canvas.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::Color;
using engine::Vec2;

namespace {

// The top byte is left zero, so callers can OR in 0xFF000000 for an opaque pixel.
std::uint32_t Rgb(Color c) {
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

// d over by s at alpha a (0..255), two channels at a time; the frame stays opaque.
inline std::uint32_t Over(std::uint32_t d, std::uint32_t s, unsigned a) {
  // The weights a and 255 - a sum to 255, so a channel peaks at 255 * 255 + 128 = 65153. That fits
  // in 16 bits, which is why red and blue can share one word without spilling into each other.
  const unsigned ia = 255 - a;
  std::uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * ia + 0x800080u;
  // Rounded division by 255 without dividing. For s = 200, d = 100, a = 128 the sum is 25600 +
  // 12700 + 128 = 38428; adding its own high byte (150) and shifting gives 150, and the exact
  // value is 150.2.
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t g = (s & 0x00FF00u) * a + (d & 0x00FF00u) * ia + 0x008000u;
  g = ((g + ((g >> 8) & 0x00FF00u)) >> 8) & 0x00FF00u;
  return 0xFF000000u | rb | g;
}

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// First pixel whose centre is at or right of x (clamped a little past the frame).
int Cover(float x, int limit) {
  // Clamping comes before the cast because converting an out-of-range float to int is undefined.
  // An edge at 2.5 gives pixel 2, whose centre it touches, and 2.6 gives pixel 3. NaN would pass
  // through the clamp, so callers reject it first.
  x = std::clamp(x, -2.0f, static_cast<float>(limit) + 2.0f);
  return static_cast<int>(std::ceil(x - 0.5f));
}

// Calls span(y, x0, x1) for the pixels of each row whose centres lie inside the
// convex polygon. Edges run top to bottom whichever way the polygon winds, so a
// shared edge gives both neighbours the same x.
template <class F>
void ScanConvex(const Vec2* p, int n, int w, int h, F&& span) {
  struct Edge {
    float y0, y1, x0, dxdy;
  };
  // Fixed room for one edge per point: the caller must have checked n against kMaxPoints.
  Edge e[Canvas::kMaxPoints];
  int m = 0;
  float ymin = 1e30f, ymax = -1e30f;
  for (int i = 0; i < n; ++i) {
    Vec2 a = p[i], b = p[(i + 1) % n];
    // Each point takes its turn as a, so one bad coordinate drops the whole shape before anything
    // is drawn.
    if (!Finite(a)) return;
    ymin = std::min(ymin, a.y);
    ymax = std::max(ymax, a.y);
    // A level edge crosses no row centre and would divide by zero below; its height has already
    // counted towards ymin and ymax.
    if (a.y == b.y) continue;
    if (a.y > b.y) std::swap(a, b);
    e[m++] = {a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)};
  }
  const int y0 = std::max(0, Cover(ymin, h));
  const int y1 = std::min(h, Cover(ymax, h));
  for (int y = y0; y < y1; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    float xl = 1e30f, xr = -1e30f;
    for (int k = 0; k < m; ++k) {
      // The top end is in and the bottom end out, so a vertex lying exactly on a row's centre is
      // counted for the edge below it and not for the one above.
      if (yc < e[k].y0 || yc >= e[k].y1) continue;
      const float x = e[k].x0 + (yc - e[k].y0) * e[k].dxdy;
      xl = std::min(xl, x);
      xr = std::max(xr, x);
    }
    // Also skips rows that no edge crossed, where xl and xr still hold their starting values.
    // Taking just the leftmost and rightmost crossing is what limits this to convex shapes.
    if (!(xl < xr)) continue;
    const int x0 = std::max(0, Cover(xl, w)), x1 = std::min(w, Cover(xr, w));
    if (x0 < x1) span(y, x0, x1);
  }
}

}  // namespace

float SoftFalloff(Soft profile, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (profile) {
    case Soft::kSmoke: {
      const float k = 1 - t;
      return k * k;
    }
    case Soft::kGlow: {
      // Subtracting the value at t = 1 and rescaling makes the glow reach exactly 0 at the rim,
      // with no visible edge. At t = 0.5 it is about 0.076.
      const float e = std::exp(-5.0f);
      return (std::exp(-5.0f * t) - e) / (1 - e);
    }
    case Soft::kShadow: {
      // Full strength out to 0.3, then a smoothstep down to 0; t = 0.65 gives s = 0.5 and a result
      // of 0.5.
      if (t < 0.3f) return 1;
      const float s = (1 - t) / 0.7f;
      return s * s * (3 - 2 * s);
    }
    case Soft::kCount: break;
  }
  return 0;
}

SoftCanvas::SoftCanvas(FrameTarget* target) : target_(target) {
  // Blob looks these tables up by squared distance from the centre, so t here is r², not r, and no
  // square root is needed per pixel. Halfway to the rim r² is 0.25, entry 64, which for smoke
  // holds 143.
  for (size_t p = 0; p < falloff_.size(); ++p)
    for (size_t i = 0; i < 256; ++i)
      falloff_[p][i] = static_cast<std::uint8_t>(std::lround(
          255 * SoftFalloff(static_cast<Soft>(p), (static_cast<float>(i) + 0.5f) / 256)));
}

SoftCanvas::~SoftCanvas() = default;

// Only the pointer is kept: the buffer stays the caller's and must outlive the drawing. With a
// target set, a successful Begin replaces all four values.
void SoftCanvas::Attach(std::uint32_t* pixels, int w, int h, int pitch) {
  px_ = pixels;
  w_ = w;
  h_ = h;
  pitch_ = pitch;
}

bool SoftCanvas::Begin(int w, int h) {
  // Without a target the frame must have exactly the attached buffer's size.
  if (!target_) return px_ && w == w_ && h == h_;
  if (w < 1 || h < 1) return false;
  std::uint32_t* pixels = nullptr;
  int pitch = 0;
  // The members change only once the lock has succeeded.
  if (!target_->Lock(w, h, pixels, pitch)) return false;
  locked_ = true;
  px_ = pixels;
  pitch_ = pitch;
  w_ = w;
  h_ = h;
  return true;
}

void SoftCanvas::End() {
  // An attached buffer keeps its pointer for the next frame, and an End without a successful Begin
  // presents nothing.
  if (!target_ || !locked_) return;
  locked_ = false;
  px_ = nullptr;
  target_->Present();
}

// Expects px_ to be set and y, x0 and x1 to be clipped already.
void SoftCanvas::Span(int y, int x0, int x1, std::uint32_t rgb, unsigned alpha) {
  std::uint32_t* row = px_ + static_cast<std::ptrdiff_t>(y) * pitch_;
  if (alpha >= 255) {
    std::fill(row + x0, row + x1, 0xFF000000u | rgb);
    return;
  }
  for (int x = x0; x < x1; ++x) row[x] = Over(row[x], rgb, alpha);
}

// Being a Rect, a translucent clear blends with what the frame held, and one with zero alpha
// leaves it alone.
void SoftCanvas::Clear(Color c) { Rect({0, 0, static_cast<float>(w_), static_cast<float>(h_)}, c); }

void SoftCanvas::Rect(const engine::Rect& r, Color c) {
  // Written as !(w > 0) so that NaN is refused along with zero and negative sizes.
  if (!px_ || c.a == 0 || !(r.w > 0) || !(r.h > 0) || !std::isfinite(r.x) || !std::isfinite(r.y))
    return;
  const int x0 = std::max(0, Cover(r.x, w_)), x1 = std::min(w_, Cover(r.x + r.w, w_));
  const int y0 = std::max(0, Cover(r.y, h_)), y1 = std::min(h_, Cover(r.y + r.h, h_));
  const std::uint32_t rgb = Rgb(c);
  for (int y = y0; y < y1 && x0 < x1; ++y) Span(y, x0, x1, rgb, c.a);
}

void SoftCanvas::Gradient(const engine::Rect& r, Color top, Color bottom) {
  if (!px_ || !(r.w > 0) || !(r.h > 0) || !std::isfinite(r.x) || !std::isfinite(r.y)) return;
  const int x0 = std::max(0, Cover(r.x, w_)), x1 = std::min(w_, Cover(r.x + r.w, w_));
  const int y0 = std::max(0, Cover(r.y, h_)), y1 = std::min(h_, Cover(r.y + r.h, h_));
  for (int y = y0; y < y1 && x0 < x1; ++y) {
    // Sampled at the row's centre: over 4 rows from 0 to 200, the first row gets t = 0.125 and 25,
    // the last t = 0.875 and 175.
    const float t = std::clamp((static_cast<float>(y) + 0.5f - r.y) / r.h, 0.0f, 1.0f);
    auto mix = [t](std::uint8_t a, std::uint8_t b) {
      return static_cast<std::uint8_t>(std::lround(a + (static_cast<float>(b) - a) * t));
    };
    Color c{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
    if (c.a) Span(y, x0, x1, Rgb(c), c.a);
  }
}

void SoftCanvas::Polygon(const Vec2* p, int n, Color c) {
  if (!px_ || n < 3 || n > kMaxPoints || c.a == 0) return;
  const std::uint32_t rgb = Rgb(c);
  ScanConvex(p, n, w_, h_, [&](int y, int x0, int x1) { Span(y, x0, x1, rgb, c.a); });
}

void SoftCanvas::ImageTriangle(const Vec2* p, const Vec2* uv, const TextImage& image, Color tint) {
  const float ex1 = p[1].x - p[0].x, ey1 = p[1].y - p[0].y;
  const float ex2 = p[2].x - p[0].x, ey2 = p[2].y - p[0].y;
  const float det = ex1 * ey2 - ex2 * ey1;
  // det is twice the signed area; a sliver this thin has no usable mapping and would blow up the
  // divisions below.
  if (std::fabs(det) < 1e-6f) return;
  const float du1 = uv[1].x - uv[0].x, du2 = uv[2].x - uv[0].x;
  const float dv1 = uv[1].y - uv[0].y, dv2 = uv[2].y - uv[0].y;
  // Texture coordinates are affine in screen space across one triangle.
  const float dudx = (du1 * ey2 - du2 * ey1) / det, dudy = (du2 * ex1 - du1 * ex2) / det;
  // Solved from the two edges leaving p[0]. With corners (0,0), (10,0), (0,10) and u running 0, 1,
  // 0, det is 100 and dudx is 0.1, so a 64-texel-wide image advances 6.4 texels a pixel.
  const float dvdx = (dv1 * ey2 - dv2 * ey1) / det, dvdy = (dv2 * ex1 - dv1 * ex2) / det;
  const TextImage* s = &image;
  const float sw = static_cast<float>(s->w), sh = static_cast<float>(s->h);
  const std::uint32_t rgb = Rgb(tint);
  ScanConvex(p, 3, w_, h_, [&](int y, int x0, int x1) {
    const float ox = static_cast<float>(x0) + 0.5f - p[0].x;
    const float oy = static_cast<float>(y) + 0.5f - p[0].y;
    float u = (uv[0].x + dudx * ox + dudy * oy) * sw, v = (uv[0].y + dvdx * ox + dvdy * oy) * sh;
    const float su = dudx * sw, sv = dvdx * sh;
    std::uint32_t* row = px_ + static_cast<std::ptrdiff_t>(y) * pitch_;
    // NOLINTNEXTLINE(cert-flp30-c): x ends the loop; u and v only step along with it.
    for (int x = x0; x < x1; ++x, u += su, v += sv) {
      // Rounding can carry u or v slightly past the image at an edge; the clamp keeps the read
      // inside it.
      const int tx = std::clamp(static_cast<int>(u), 0, s->w - 1);
      const int ty = std::clamp(static_cast<int>(v), 0, s->h - 1);
      // The image's pitch counts bytes, while the frame's pitch_ counts pixels.
      const std::uint32_t texel =
          *reinterpret_cast<const std::uint32_t*>(s->pixels +
                                                   ty * s->pitch + tx * 4);
      // Only the texel's alpha is used; the colour comes from the tint.
      const unsigned a = ((texel >> 24) * tint.a + 127) / 255;
      if (a) row[x] = Over(row[x], rgb, a);
    }
  });
}

void SoftCanvas::ImagePolygon(const Vec2* p, const Vec2* uv, int n, const TextImage& image,
                              Color tint) {
  if (!px_ || !image.pixels || n < 3 || n > kMaxPoints || tint.a == 0) return;
  // A fan from p[0]: four points give (0, 1, 2) and (0, 2, 3). The scan's edge rule keeps the
  // shared diagonal from being blended twice.
  for (int i = 1; i + 1 < n; ++i) {
    const Vec2 tp[3] = {p[0], p[i], p[i + 1]};
    const Vec2 tuv[3] = {uv[0], uv[i], uv[i + 1]};
    ImageTriangle(tp, tuv, image, tint);
  }
}

namespace {

// The pixels of row y inside an ellipse, as [x0, x1); false when none.
bool EllipseRow(const engine::Rect& r, int y, int w, int& x0, int& x1) {
  const float cx = r.x + r.w / 2, cy = r.y + r.h / 2, rx = r.w / 2, ry = r.h / 2;
  // Needs a height above zero. For a 10 x 10 ellipse at the origin, row 2 has dy = -0.5 and a half
  // width of 4.33, so it covers pixels 1 to 8.
  const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
  if (dy * dy >= 1) return false;
  const float half = rx * std::sqrt(1 - dy * dy);
  x0 = std::max(0, Cover(cx - half, w));
  x1 = std::min(w, Cover(cx + half, w));
  return x0 < x1;
}

}  // namespace

void SoftCanvas::Ellipse(const engine::Rect& r, Color c, const engine::Rect* hole) {
  if (!px_ || c.a == 0 || !(r.w > 0) || !(r.h > 0) || !std::isfinite(r.x) || !std::isfinite(r.y))
    return;
  // An unusable hole is ignored and the ellipse is drawn solid.
  if (hole && !(hole->w > 0 && hole->h > 0 && std::isfinite(hole->x) && std::isfinite(hole->y)))
    hole = nullptr;
  const std::uint32_t rgb = Rgb(c);
  const int y0 = std::max(0, Cover(r.y, h_)), y1 = std::min(h_, Cover(r.y + r.h, h_));
  for (int y = y0; y < y1; ++y) {
    int x0 = 0, x1 = 0, h0 = 0, h1 = 0;
    if (!EllipseRow(r, y, w_, x0, x1)) continue;
    if (!hole || !EllipseRow(*hole, y, w_, h0, h1) || h1 <= x0 || h0 >= x1) {
      Span(y, x0, x1, rgb, c.a);
      continue;
    }
    // The hole splits the row into a left and a right piece, and either may be empty.
    if (x0 < h0) Span(y, x0, h0, rgb, c.a);
    if (h1 < x1) Span(y, h1, x1, rgb, c.a);
  }
}

void SoftCanvas::RoundRect(const engine::Rect& r, float radius, Color c) {
  if (!px_ || c.a == 0 || !(r.w > 0) || !(r.h > 0) || !std::isfinite(r.x) || !std::isfinite(r.y))
    return;
  // Half the shorter side is the limit, so the top and bottom corner bands cannot overlap; a
  // radius that is not finite gives square corners.
  radius = std::clamp(std::isfinite(radius) ? radius : 0.0f, 0.0f, std::min(r.w, r.h) / 2);
  const std::uint32_t rgb = Rgb(c);
  const int y0 = std::max(0, Cover(r.y, h_)), y1 = std::min(h_, Cover(r.y + r.h, h_));
  for (int y = y0; y < y1; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    float d = 0;  // how far into a corner's band this row is, from the corner's centre
    if (yc < r.y + radius) d = r.y + radius - yc;
    else if (yc > r.y + r.h - radius) d = yc - (r.y + r.h - radius);
    // With radius 10, a row 6 into the band is inset by 10 - 8 = 2. The max guards the root
    // against rounding just below zero.
    const float inset = d > 0 ? radius - std::sqrt(std::max(0.0f, radius * radius - d * d)) : 0;
    const int x0 = std::max(0, Cover(r.x + inset, w_));
    const int x1 = std::min(w_, Cover(r.x + r.w - inset, w_));
    if (x0 < x1) Span(y, x0, x1, rgb, c.a);
  }
}

void SoftCanvas::Blob(Vec2 c, Vec2 ax, Vec2 ay, Color col, Soft profile) {
  if (!px_ || col.a == 0 || !Finite(c) || !Finite(ax) || !Finite(ay)) return;
  const float det = ax.x * ay.y - ay.x * ax.y;
  if (std::fabs(det) < 1e-3f) return;
  // (u, v) = inverse of [ax ay] times the offset from the centre; inside when u² + v² < 1.
  const float i00 = ay.y / det, i01 = -ay.x / det, i10 = -ax.y / det, i11 = ax.x / det;
  // Half the width and height of the upright box round the turned ellipse, used to drop blobs off
  // the frame and to bound the rows.
  const float ex = std::sqrt(ax.x * ax.x + ay.x * ay.x), ey = std::sqrt(ax.y * ax.y + ay.y * ay.y);
  if (c.x + ex < 0 || c.x - ex > static_cast<float>(w_) || c.y + ey < 0 ||
      c.y - ey > static_cast<float>(h_))
    return;
  std::uint8_t a[256];
  const auto& lut = falloff_[static_cast<size_t>(profile)];
  // The colour's alpha is folded into the table once per blob, leaving one lookup per pixel.
  for (int i = 0; i < 256; ++i) a[i] = static_cast<std::uint8_t>((lut[i] * col.a + 127) / 255);
  const std::uint32_t rgb = Rgb(col);
  // Never zero in exact terms: i00 and i10 could both vanish only if det did, so the divisions by
  // qa hold.
  const float qa = i00 * i00 + i10 * i10;
  const int y0 = std::max(0, Cover(c.y - ey, h_)), y1 = std::min(h_, Cover(c.y + ey, h_));
  for (int y = y0; y < y1; ++y) {
    const float dy = static_cast<float>(y) + 0.5f - c.y;
    // Where the row meets the rim: qa dx² + qb dx + qc = 1.
    const float qb = 2 * dy * (i00 * i01 + i10 * i11);
    const float qc = dy * dy * (i01 * i01 + i11 * i11);
    const float disc = qb * qb - 4 * qa * (qc - 1);
    if (disc <= 0) continue;
    const float root = std::sqrt(disc);
    const int x0 = std::max(0, Cover(c.x + (-qb - root) / (2 * qa), w_));
    const int x1 = std::min(w_, Cover(c.x + (-qb + root) / (2 * qa), w_));
    if (x0 >= x1) continue;
    const float dx = static_cast<float>(x0) + 0.5f - c.x;
    float u = i00 * dx + i01 * dy, v = i10 * dx + i11 * dy;
    std::uint32_t* row = px_ + static_cast<std::ptrdiff_t>(y) * pitch_;
    // NOLINTNEXTLINE(cert-flp30-c): x ends the loop; u and v only step along with it.
    for (int x = x0; x < x1; ++x, u += i00, v += i10) {
      // At the rim rounding can bring u² + v² up to 1, which would index entry 256.
      const int k = std::min(255, static_cast<int>((u * u + v * v) * 256));
      if (a[k]) row[x] = Over(row[x], rgb, a[k]);
    }
  }
}

void SoftCanvas::Image(const TextImage& image, float x, float y, Color tint, float scale) {
  const TextImage* s = image.pixels ? &image : nullptr;
  if (!px_ || !s || tint.a == 0 || !std::isfinite(x) || !std::isfinite(y) || !(scale > 0)) return;
  const std::uint32_t rgb = Rgb(tint);
  auto put = [&](std::uint32_t& d, unsigned a8) {
    const unsigned a = tint.a == 255 ? a8 : (a8 * tint.a + 127) / 255;
    d = a >= 255 ? (0xFF000000u | rgb) : Over(d, rgb, a);
  };
  auto texel = [s](int tx, int ty) {
    return *reinterpret_cast<const std::uint32_t*>(s->pixels +
                                                    ty * s->pitch + tx * 4) >> 24;
  };
  // At natural size the image is snapped to whole pixels and copied texel for texel, which keeps
  // letters sharp.
  if (std::fabs(scale - 1) < 1e-3f) {
    const int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
    // With ox = -3 the copy starts at texel column 3, which lands on frame column 0.
    const int sx0 = std::max(0, -ox), sy0 = std::max(0, -oy);
    const int sx1 = std::min(s->w, w_ - ox), sy1 = std::min(s->h, h_ - oy);
    for (int sy = sy0; sy < sy1; ++sy) {
      std::uint32_t* row = px_ + static_cast<std::ptrdiff_t>(oy + sy) * pitch_ + ox;
      for (int sx = sx0; sx < sx1; ++sx)
        if (const unsigned a8 = texel(sx, sy)) put(row[sx], a8);
    }
    return;
  }
  // Scaled (a label popping in): each pixel samples the image, blending four texels.
  const float dw = static_cast<float>(s->w) * scale, dh = static_cast<float>(s->h) * scale;
  const int x0 = std::max(0, Cover(x, w_)), x1 = std::min(w_, Cover(x + dw, w_));
  const int y0 = std::max(0, Cover(y, h_)), y1 = std::min(h_, Cover(y + dh, h_));
  const float inv = 1 / scale;
  for (int py = y0; py < y1; ++py) {
    // Maps pixel centres to texel centres. At scale 2 from y = 0, row 0 gives v = -0.25, clamped
    // to pure texel row 0, and row 1 gives 0.25, a quarter of the way to texel row 1.
    const float v = (static_cast<float>(py) + 0.5f - y) * inv - 0.5f;
    const int ty = std::clamp(static_cast<int>(std::floor(v)), 0, s->h - 1);
    const int ty1 = std::min(ty + 1, s->h - 1);
    const float fy = std::clamp(v - static_cast<float>(ty), 0.0f, 1.0f);
    std::uint32_t* row = px_ + static_cast<std::ptrdiff_t>(py) * pitch_;
    for (int pxl = x0; pxl < x1; ++pxl) {
      const float u = (static_cast<float>(pxl) + 0.5f - x) * inv - 0.5f;
      const int tx = std::clamp(static_cast<int>(std::floor(u)), 0, s->w - 1);
      const int tx1 = std::min(tx + 1, s->w - 1);
      const float fx = std::clamp(u - static_cast<float>(tx), 0.0f, 1.0f);
      // The cast makes the subtraction a float one; in unsigned arithmetic a fall from 200 to 40
      // would wrap.
      const float top = texel(tx, ty) + (static_cast<float>(texel(tx1, ty)) - texel(tx, ty)) * fx;
      const float bot = texel(tx, ty1) + (static_cast<float>(texel(tx1, ty1)) - texel(tx, ty1)) * fx;
      // A coverage is never negative, so + 0.5 rounds (and keeps the per-pixel cost).
      // NOLINTNEXTLINE(bugprone-incorrect-roundings)
      const auto a8 = static_cast<unsigned>(top + (bot - top) * fy + 0.5f);
      if (a8) put(row[pxl], a8);
    }
  }
}

}  // namespace render

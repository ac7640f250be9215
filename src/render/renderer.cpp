/*
 * Turns the game's scene into flat polygons, images and soft blobs on a canvas, with no depth
 * buffer: what is drawn further off is simply painted first. Draw brings the per-scene state up to
 * date, and Draw3D sets the view and paints the sky. The objects' shapes then go through Face or
 * FaceWithNormal to Place (cull, colour) and Emit (clip, project), which queue items that Flush
 * sorts and paints. Still scenery skips the shape building and enters at Place from stored faces.
 * NoteTick and StepEffects run apart from drawing: they record poses and move the smoke and speeds
 * that the next frame reads.
 */
#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "render/advert_layout.h"
#include "render/model_kit.h"

namespace render {

using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

// Half the canvas's limit leaves room for the corners that clipping adds: a convex face can gain
// one at the near plane and one at each of the four guard planes. The fixed corner arrays below
// are sized by it, so face builders must check or clamp their counts against it.
constexpr int kMaxPoly = Canvas::kMaxPoints / 2;
// A low sun ahead and to the left of the strip: warm light, long soft shadows.
const Vec3 kSunDir = Vec3{-0.17f, 0.24f, 0.96f}.Normalized();
constexpr float kAmbient = 0.40f;   // light from everywhere
constexpr float kSkyFill = 0.30f;   // from above, so tops read lighter than sides
constexpr float kSunLight = 0.55f;  // from the sun
constexpr float kFogStart = 120.0f;
// The camera shake: nothing below this speed, kShake units of sway at kShakeFull
// (a bike's top speed is about 55 units a second).
constexpr float kShakeFrom = 20.0f, kShakeFull = 60.0f, kShake = 0.025f;
// The field of view opens by up to kWiden with the camera's speed.
constexpr float kWidenFrom = 15.0f, kWidenFull = 55.0f, kWiden = 0.16f;
// Half the camera's field of view in radians, so 60 degrees gives about 0.524. The clamp keeps the
// half angle between 0.5 and 85 degrees, where its tangent is finite and not zero.
float HalfFov(const engine::Camera& c) {
  return std::clamp(c.fieldOfView, 1.0f, 170.0f) * 0.5f * 3.14159265f / 180.0f;
}

// An xorshift step, changing the caller's state in place. A state of zero would stay zero for
// good, which is why the seeds in StepEffects are or-ed with 1.
std::uint32_t NextRng(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// Takes 24 bits and divides by 2 to the 24th: a float holds such a number exactly, so the result
// can be 0 but never rounds up to 1.
float Rand01(std::uint32_t& s) { return static_cast<float>(NextRng(s) & 0xFFFFFF) / 16777216.0f; }

// The bits of non-negative floats sort in the same order as their values, so the inverted bits put
// the far ones first: 2.0 is 0x40000000 and gives 0xBFFFFFFF, below the 0xC07FFFFF that 1.0 gives.
// The clamp matters because a depth bias can push a near item below zero, and the sign bit would
// break that order.
std::uint32_t DepthKey(float depth) {
  depth = std::clamp(depth, 0.0f, 1e30f);
  std::uint32_t bits;
  std::memcpy(&bits, &depth, sizeof bits);
  return ~bits;  // far first
}

// Orders keys by their bits from 24 up (the layer, then the depth), equal ones
// kept in the order they came (by index, the bits below): the order a sort of
// the whole keys gives, in three counting passes.
void SortKeys(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& spare) {
  // Three passes of 12 bits cover bits 24 to 59: 32 of depth and the low four of the layer. A
  // layer number of 16 or more would not be sorted correctly.
  constexpr int kBits = 12;
  constexpr std::uint64_t kMask = (1u << kBits) - 1;
  const size_t n = keys.size();
  if (n < 2) return;
  spare.resize(n);
  std::uint64_t* src = keys.data();
  std::uint64_t* dst = spare.data();
  // The lowest digit goes first; each later pass keeps the order of equal digits, so the last one,
  // with the layer in its top bits, has the final say.
  for (int shift = 24; shift < 60; shift += kBits) {
    std::array<std::uint32_t, kMask + 1> at{};
    for (size_t i = 0; i < n; ++i) ++at[(src[i] >> shift) & kMask];
    // A pass in which all keys share one digit would only copy them, so it is left out and the two
    // buffers are not swapped.
    if (at[(src[0] >> shift) & kMask] == n) continue;  // alike in these bits
    // Turns the counts into the place where each digit's run starts: counts of 3, 0, 2 become 0,
    // 3, 3.
    std::uint32_t sum = 0;
    for (std::uint32_t& c : at) {
      const std::uint32_t k = c;
      c = sum;
      sum += k;
    }
    // Reading from front to back and filling each run upwards keeps equal keys in the order they
    // came, which the next pass relies on.
    for (size_t i = 0; i < n; ++i) dst[at[(src[i] >> shift) & kMask]++] = src[i];
    std::swap(src, dst);
  }
  // After an odd number of passes that were not skipped the sorted keys lie in the spare buffer
  // and must be brought back.
  if (src != keys.data()) std::copy(src, src + n, keys.data());
}

}  // namespace

// The renderer owns the canvas but only keeps a pointer to the text source, which must outlive it.
// The reserves let ordinary frames queue their items without allocating.
Renderer::Renderer(std::unique_ptr<Canvas> canvas, TextSource& text)
    : text_(&text), canvas_(std::move(canvas)) {
  // Labels are fitted by the fonts' own widths, as `dragbike layout` measures
  // them; without the font files they are drawn at their size.
  std::string ignored;
  metrics_.Open(ignored);
  pts_.reserve(120000);
  uvs_.reserve(4000);
  items_.reserve(30000);
  // A race's scenery comes to about 11,000 faces and 42,000 corners.
  stillFaces_.reserve(1 << 14);
  // For the two still stores the capacity is a hard budget and not a hint: KeepStill refuses a
  // face rather than let them grow.
  stillPoints_.reserve(1 << 16);
  images_.reserve(1000);
  keys_.reserve(30000);
  spareKeys_.reserve(30000);
  bikes_.reserve(64);
  emitters_.reserve(32);
  riders_.reserve(64);
}

Renderer::~Renderer() = default;

engine::Rect Renderer::AdvertCloseRect(int w, int h, float density) {
  return AdvertLayout(static_cast<float>(w), static_cast<float>(h), density).close;
}

Color Renderer::Fog(Color c, float dist) const {
  if (showroom_ || !(dist > kFogStart)) return c;  // no haze yet: Mix by 0 is c
  // The haze nears its cap along an exponential. With farZ at 1000 the range is 450: a point 450
  // past the start gets 1 - 1/e, about 0.63, and from about 725 past it the share is 0.8. The
  // shortcut's 1.6103 lies just above ln 5 (1.6094), so it gives what the clamp would.
  const float range = view_.farZ * 0.45f;
  // Past ln 5 ranges the haze is at its cap, whatever exp says.
  const float k = dist - kFogStart > range * 1.6103f
                      ? 0.8f
                      : std::clamp(1 - std::exp(-(dist - kFogStart) / range), 0.0f, 0.8f);
  return Mix(c, {horizon_.r, horizon_.g, horizon_.b, c.a}, k);
}

// Lights one face with a single colour; n must have unit length, as it goes straight into the dot
// products. A level face looking up gets a sky share of 1 and a sun share of about 0.24, which
// makes red about 0.82 of its own value and blue about 0.84.
Color Renderer::Shade(Color c, Vec3 n, Vec3 at) const {
  const float sun = std::max(0.0f, Vec3::Dot(n, sun_));
  // Maps the normal's height from -1..1 to 0..1: a face looking down gets no sky fill, an upright
  // one half of it.
  const float sky = 0.5f + 0.5f * n.y;
  // Warm sunlight, cool sky fill.
  float kr = kAmbient + kSkyFill * sky * 0.92f + kSunLight * sun * 1.06f;
  float kg = kAmbient + kSkyFill * sky * 0.97f + kSunLight * sun * 0.98f;
  float kb = kAmbient + kSkyFill * sky * 1.08f + kSunLight * sun * 0.86f;
  // The three lights can add up to more than 1, so bright colours are clamped here before they are
  // cut to bytes; without that they would wrap round to dark ones.
  Color out{static_cast<std::uint8_t>(std::clamp(c.r * kr, 0.0f, 255.0f)),
            static_cast<std::uint8_t>(std::clamp(c.g * kg, 0.0f, 255.0f)),
            static_cast<std::uint8_t>(std::clamp(c.b * kb, 0.0f, 255.0f)), c.a};
  if (rim_ > 0) {
    // Faces turned edge-on to the camera catch the rim light.
    Vec3 toEye = (view_.position - at).Normalized();
    // This is 0 for a face seen square on and 1 for one seen edge-on. Squaring it below keeps the
    // rim narrow: at 60 degrees from the line of sight edge is 0.5, so a quarter of rim_ is mixed
    // in.
    float edge = 1 - std::fabs(Vec3::Dot(n, toEye));
    out = Mix(out, {rimColour_.r, rimColour_.g, rimColour_.b, c.a}, rim_ * edge * edge);
  }
  return out;
}

// Picks a side count from the radius in pixels, so distant round things cost fewer faces. It grows
// with the square root: 25 pixels give 5 * 3.2 = 16 sides, 100 pixels give 32, before the clamp to
// lo..hi. A centre nearer than the near plane gets lo, which also keeps the division away from
// zero.
int Renderer::SidesFor(Vec3 where, float r, int lo, int hi) const {
  Vec3 c = view_.ToCamera(where);
  if (c.z < view_.nearZ) return lo;
  const float px = r * view_.focal / c.z;
  return std::clamp(static_cast<int>(std::sqrt(std::max(0.0f, px)) * 3.2f), lo, hi);
}

// ---------------------------------------------------------------- faces ----

void Renderer::Face(const Vec3* w, int n, Vec3 inside, Color c, Layer layer, bool cull, bool lit,
                    float depthBias) {
  // Callers need not care about the winding of the corners: they pass a point inside the solid,
  // and the normal is turned to point away from it. Counts that do not fit the fixed arrays are
  // dropped whole.
  if (n < 3 || n > kMaxPoly) return;
  const Vec3* pts = w;
  if (mirror_) {
    // A mirrored point lies as far below the floor as the real one lies above it: with the floor
    // at 0.5, a height of 2 becomes -1. The inside point has to move as well, or the normals would
    // be turned the wrong way.
    for (int i = 0; i < n; ++i) mirrored_[i] = {w[i].x, 2 * floorY_ - w[i].y, w[i].z};
    inside.y = 2 * floorY_ - inside.y;
    pts = mirrored_.data();
  }
  Vec3 nrm = Vec3::Cross(pts[1] - pts[0], pts[2] - pts[0]);
  // A degenerate first corner: the next one gives the normal (the root only near zero).
  if (n > 3) {
    const float sq = Vec3::Dot(nrm, nrm);
    if (sq < 1e-22f && std::sqrt(sq) < 1e-12f) nrm = Vec3::Cross(pts[2] - pts[0], pts[3] - pts[0]);
  }
  Vec3 centroid{};
  for (int i = 0; i < n; ++i) centroid += pts[i];
  centroid = centroid * (1.0f / static_cast<float>(n));
  if (Vec3::Dot(nrm, centroid - inside) < 0) nrm = -nrm;
  // A face being stored is kept before the cull, because the camera may see its other side in a
  // later frame. The raw normal goes along so that DrawStill can repeat the same test.
  if (keeping_) return KeepStill(pts, n, nrm, nrm.Normalized(), centroid, c, layer, cull, lit,
                                 depthBias, true);
  // A face Place would drop goes before it costs a square root: turned away,
  // or for an outline turned towards the camera.
  const float facing = Vec3::Dot(nrm, centroid - view_.position);
  // For an outline the test is reversed: the faces turned away from the camera are the ones drawn,
  // whatever the cull flag says.
  if (hull_ ? facing < 0 : (cull && facing >= 0)) return;
  Place(pts, n, nrm.Normalized(), centroid, c, mirror_ ? kReflect : layer, cull, lit, depthBias,
        nullptr, nullptr);
}

// For flat pieces that have no inside point. The caller's normal is used as it is, for culling and
// for Shade, so it should have unit length and point to the side meant to be seen.
void Renderer::FaceWithNormal(const Vec3* w, int n, Vec3 normal, Color c, Layer layer, bool cull,
                              bool lit, float depthBias, const TextImage* image, const Vec2* uv) {
  if (n < 3 || n > kMaxPoly) return;
  if (mirror_) {
    for (int i = 0; i < n; ++i) mirrored_[i] = {w[i].x, 2 * floorY_ - w[i].y, w[i].z};
    // The mirror flips the normal's height along with the points, and whatever layer was asked
    // for, the face goes to the reflections.
    normal.y = -normal.y;
    w = mirrored_.data();
    layer = kReflect;
  }
  Vec3 centroid{};
  for (int i = 0; i < n; ++i) centroid += w[i];
  centroid = centroid * (1.0f / static_cast<float>(n));
  if (keeping_) {
    if (image) keptTooMany_ = true;  // text is drawn afresh, never kept
    return KeepStill(w, n, normal, normal, centroid, c, layer, cull, lit, depthBias, false);
  }
  Place(w, n, normal, centroid, c, layer, cull, lit, depthBias, image, uv);
}

void Renderer::KeepStill(const Vec3* w, int n, Vec3 raw, Vec3 normal, Vec3 centroid, Color c,
                         Layer layer, bool cull, bool lit, float depthBias, bool tested) {
  // Both stores are checked before either is touched, so a face is kept with all its corners or
  // not at all. The flag tells StillOf to throw away the half-built model and draw that object
  // afresh.
  if (stillFaces_.size() == stillFaces_.capacity() ||
      stillPoints_.size() + static_cast<size_t>(n) > stillPoints_.capacity()) {
    keptTooMany_ = true;
    return;
  }
  stillFaces_.push_back({raw, normal, centroid, c, static_cast<std::uint32_t>(stillPoints_.size()),
                         static_cast<std::uint8_t>(n), layer, cull, lit, tested, depthBias});
  stillPoints_.insert(stillPoints_.end(), w, w + n);
}

void Renderer::DrawStill(const StillModel& m, bool near) {
  ++stillStats_.drawn;
  // A model's close-up faces lie right behind its basic ones, so one longer range takes in both.
  // Only the building of the shape is saved: culling, light, haze and clipping depend on the
  // camera and are done again in Place.
  const std::uint32_t end = m.first + m.model + (near ? m.near : 0);
  for (std::uint32_t i = m.first; i < end; ++i) {
    const StillFace& f = stillFaces_[i];
    // Face's own early cull, on the same numbers it had.
    if (f.tested && f.cull && Vec3::Dot(f.raw, f.centroid - view_.position) >= 0) continue;
    Place(stillPoints_.data() + f.first, f.count, f.normal, f.centroid, f.color, f.layer, f.cull,
          f.lit, f.depthBias, nullptr, nullptr);
  }
}

void Renderer::Place(const Vec3* w, int n, Vec3 normal, Vec3 centroid, Color c, Layer layer,
                     bool cull, bool lit, float depthBias, const TextImage* image, const Vec2* uv) {
  // The last word on culling, for faces that Face did not test and for stored ones. A face exactly
  // edge-on counts as turned away.
  const bool away = Vec3::Dot(normal, centroid - view_.position) >= 0;
  if (hull_ ? !away : (cull && away)) return;
  ViewVertex cam[kMaxPoly];
  bool anyFront = false, anyNear = false, allFront = true;
  for (int i = 0; i < n; ++i) {
    const Vec3 p = view_.ToCamera(w[i]);
    cam[i] = {p.x, p.y, p.z, uv ? uv[i].x : 0, uv ? uv[i].y : 0};
    // The three flags sort out the simple cases: no corner past the near plane or none short of
    // the far plane drops the face, and all past the near plane lets Emit skip that clip. A face
    // that crosses the far plane is drawn whole.
    if (p.z > view_.nearZ) anyFront = true;
    if (p.z < view_.farZ) anyNear = true;
    if (!(p.z >= view_.nearZ)) allFront = false;
  }
  if (!anyFront || !anyNear) return;
  // An outline takes its one colour and ignores light. Haze comes after this step, so it lies over
  // the lit colour and over outlines as well.
  Color col = hull_ ? hullColour_ : lit ? Shade(c, normal, centroid) : c;
  if (layer == kReflect) {
    // Seen in the polished floor: dimmed towards the floor's own colour, the
    // more the deeper the mirrored point lies.
    const float deep = std::clamp((floorY_ - centroid.y) / 1.4f, 0.0f, 1.0f);
    // At floor level a fifth of the object's colour shows, and the share falls to a twentieth at
    // 1.4 units deep: 0.2 * (1 - 0.75) = 0.05.
    col = Mix(floorColour_, col, 0.2f * (1 - 0.75f * deep));
    col.a = 255;
  }
  col = Fog(col, Vec3::Distance(centroid, view_.position));
  Emit(cam, n, allFront, col, layer, depthBias, image);
}

void Renderer::Emit(const ViewVertex* in, int n, bool allFront, Color c, Layer layer,
                    float depthBias, const TextImage* image) {
  // Clip against the near plane (a face wholly in front of it, nearly every
  // one, is its own clip), then project.
  ViewVertex clipped[kMaxPoly * 2];
  const ViewVertex* out = in;
  int m = n;
  if (!allFront) {
    m = 0;
    const float zn = view_.nearZ;
    for (int i = 0; i < n; ++i) {
      // Walks the edges: a corner in front is kept, and an edge that crosses the plane adds the
      // crossing point with its texture position. From z 0.1 to 0.5 with the plane at 0.3, t is
      // 0.5. The ends lie on different sides, so the division is never by zero.
      const ViewVertex& a = in[i];
      const ViewVertex& b = in[(i + 1) % n];
      bool ain = a.z >= zn, bin = b.z >= zn;
      if (ain) clipped[m++] = a;
      if (ain != bin && m < kMaxPoly * 2) {
        float t = (zn - a.z) / (b.z - a.z);
        clipped[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                        a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
      }
    }
    if (m < 3) return;
    out = clipped;
  }
  // A face gets one depth, the mean distance of its corners from the eye. It is taken after the
  // near clip, so corners behind the camera do not count.
  float depth = 0;
  for (int i = 0; i < m; ++i) depth += Vec3{out[i].x, out[i].y, out[i].z}.Length();
  depth /= static_cast<float>(m);

  // Project, then clip to a guard band round the screen: a vertex just past
  // the near plane can land hundreds of thousands of pixels away.
  struct SV {
    float x, y, u, v;
  };
  SV a[kMaxPoly * 2 + 8], b[kMaxPoly * 2 + 8];
  int na = m;
  for (int i = 0; i < m; ++i) {
    Vec2 sp = view_.Project({out[i].x, out[i].y, out[i].z});
    // A broken transform must not reach the rasteriser as NaN.
    if (!std::isfinite(sp.x) || !std::isfinite(sp.y)) return;
    a[i] = {sp.x, sp.y, out[i].u, out[i].v};
  }
  const float gw = static_cast<float>(view_.width), gh = static_cast<float>(view_.height);
  // The band reaches one full screen beyond each edge: for a width of 1920, x may run from -1920
  // to 3840. Planes 0 and 1 limit x, 2 and 3 limit y, and the even ones are the lower limits.
  const float lim[4] = {-gw, 2 * gw, -gh, 2 * gh};
  for (int plane = 0; plane < 4 && na >= 3; ++plane) {
    auto val = [plane](const SV& p) { return plane < 2 ? p.x : p.y; };
    auto inside = [&](const SV& p) {
      return (plane % 2 == 0) ? val(p) >= lim[plane] : val(p) <= lim[plane];
    };
    // Nearly every face lies wholly inside the band: the clip would copy it unchanged.
    bool all = true;
    for (int i = 0; i < na && all; ++i) all = inside(a[i]);
    if (all) continue;
    int nb = 0;
    // One turn can add two corners, so stopping at six over leaves both of them room in an array
    // that is eight over.
    for (int i = 0; i < na && nb < kMaxPoly * 2 + 6; ++i) {
      const SV& p = a[i];
      const SV& q = a[(i + 1) % na];
      bool pin = inside(p), qin = inside(q);
      if (pin) b[nb++] = p;
      if (pin != qin) {
        float t = (lim[plane] - val(p)) / (val(q) - val(p));
        b[nb++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t,
                   p.v + (q.v - p.v) * t};
      }
    }
    // The result goes back into the input array, as the next plane must clip what this one left.
    for (int i = 0; i < nb; ++i) a[i] = b[i];
    na = nb;
  }
  // Beyond this count the canvas's own limit would be broken, so the face is dropped. This and the
  // screen test below come before anything is stored, so a dropped face leaves no stray points.
  if (na < 3 || na > Canvas::kMaxPoints) return;
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (int i = 0; i < na; ++i) {
    minX = std::min(minX, a[i].x);
    maxX = std::max(maxX, a[i].x);
    minY = std::min(minY, a[i].y);
    maxY = std::max(maxY, a[i].y);
  }
  if (maxX < 0 || maxY < 0 || minX > gw || minY > gh) return;
  const auto first = static_cast<std::uint32_t>(pts_.size());
  for (int i = 0; i < na; ++i) pts_.push_back({a[i].x, a[i].y});
  Item it{};
  // A negative bias makes an item count as nearer, so it is painted over what lies at the same
  // depth; TextQuad uses this to keep lettering on top of its board.
  it.depth = depth + depthBias;
  it.first = first;
  it.count = static_cast<std::uint16_t>(na);
  it.layer = layer;
  it.kind = kFill;
  it.color = SeenThrough(c);
  if (image) {
    // Texture positions are stored for images alone, so they need a start index of their own
    // beside the one for the points. The image record is copied, as TextQuad's is a local that is
    // gone by the time Flush runs.
    it.kind = kImage;
    it.image = static_cast<std::uint32_t>(images_.size());
    images_.push_back({*image, static_cast<std::uint32_t>(uvs_.size())});
    for (int i = 0; i < na; ++i) uvs_.push_back({a[i].u, a[i].v});
  }
  items_.push_back(it);
}

void Renderer::PushBlob(Vec2 c, Vec2 ax, Vec2 ay, float depth, Color col, Soft profile,
                        Layer layer) {
  // Half the width and height of the box round the blob, whose two axes may lean. It serves to
  // skip blobs off the screen or under 0.3 pixels, and the negated comparisons also catch NaN.
  const float ex = std::fabs(ax.x) + std::fabs(ay.x), ey = std::fabs(ax.y) + std::fabs(ay.y);
  if (c.x + ex < 0 || c.y + ey < 0 || c.x - ex > static_cast<float>(view_.width) ||
      c.y - ey > static_cast<float>(view_.height) || !(ex > 0.3f) || !(ey > 0.3f))
    return;
  const auto first = static_cast<std::uint32_t>(pts_.size());
  // A blob is stored as its centre and its two half axes, not as three corners; Flush hands them
  // to the canvas in this order.
  pts_.push_back(c);
  pts_.push_back(ax);
  pts_.push_back(ay);
  Item it{};
  it.depth = depth;
  it.first = first;
  it.count = 3;
  it.layer = layer;
  it.kind = kSoft;
  it.soft = profile;
  it.color = SeenThrough(col);
  items_.push_back(it);
}

// A round blob that faces the camera at any angle. Its radius shrinks with distance: 0.5 units at
// depth 10 with a focal length of 800 gives 40 pixels. It joins the solid layer, so nearer objects
// are painted over it.
void Renderer::Glow(Vec3 world, float radius, Color c, Soft profile, float depthBias) {
  Vec3 cc = view_.ToCamera(world);
  if (cc.z < view_.nearZ) return;
  const Vec2 s = view_.Project(cc);
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
  const float r = radius * view_.focal / cc.z;
  PushBlob(s, {r, 0}, {0, r}, cc.Length() + depthBias, Fog(c, cc.Length()), profile, kSolid);
}

void Renderer::GroundBlob(Vec3 centre, Vec3 ax, Vec3 ay, Color c, Soft profile, Layer layer) {
  // Only the centre and the ends of the two axes are projected, and the blob is stretched between
  // them on the screen. Nothing clips a blob at the near plane, so one of the three points too
  // close drops it all.
  Vec3 p[3] = {view_.ToCamera(centre), view_.ToCamera(centre + ax), view_.ToCamera(centre + ay)};
  for (const Vec3& q : p)
    if (q.z < view_.nearZ) return;
  const Vec2 s0 = view_.Project(p[0]), s1 = view_.Project(p[1]), s2 = view_.Project(p[2]);
  if (!std::isfinite(s1.x + s1.y + s2.x + s2.y + s0.x + s0.y)) return;
  PushBlob(s0, {s1.x - s0.x, s1.y - s0.y}, {s2.x - s0.x, s2.y - s0.y}, p[0].Length(),
           Fog(c, p[0].Length()), profile, layer);
}

// --------------------------------------------------------------- shapes ----

void Renderer::Box(const Placement& xf, Vec3 c, Vec3 size, Color col, Quat lr, bool lit) {
  Vec3 h = size * 0.5f;
  Vec3 corner[8];
  for (int i = 0; i < 8; ++i) {
    // The three low bits of the index choose the sides: corner 5 is +x, -y, +z. The table below
    // relies on this numbering, its first row being the four corners with bit 0 set, the +x side.
    Vec3 l{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    corner[i] = xf.Apply(c + lr * l);
  }
  static const int kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                   {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  Vec3 centre = xf.Apply(c);
  for (const auto& f : kFaces) {
    Vec3 q[4] = {corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]]};
    Face(q, 4, centre, col, kSolid, true, lit);
  }
}

void Renderer::Beam(const Placement& xf, Vec3 a, Vec3 b, float w, float h, Color c) {
  Vec3 d = b - a;
  float len = d.Length();
  // Two ends in one place give no direction to turn the box to.
  if (len < 1e-5f) return;
  // A beam within about 18 degrees of upright takes z as its up direction, because an up along the
  // beam itself leaves its roll undefined.
  Vec3 up = std::fabs(d.y) > 0.95f * len ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  Box(xf, (a + b) * 0.5f, {w, h, len}, c, Quat::LookRotation(d, up));
}

void Renderer::Cone(const Placement& xf, Vec3 base, float radius, float height, int sides,
                    Color c) {
  sides = std::clamp(sides, 3, 16);
  Vec3 apex = xf.Apply(base + Vec3{0, height, 0});
  // The inside point sits 30% of the way up the axis. At the base's own height it would lie in the
  // plane of the base, and Face could not tell which way is out.
  Vec3 inside = xf.Apply(base + Vec3{0, height * 0.3f, 0});
  Vec3 ring[16];
  for (int i = 0; i < sides; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    ring[i] = xf.Apply(base + Vec3{std::cos(a) * radius, 0, std::sin(a) * radius});
  }
  for (int i = 0; i < sides; ++i) {
    Vec3 t[3] = {apex, ring[i], ring[(i + 1) % sides]};
    Face(t, 3, inside, c);
  }
  Face(ring, sides, inside, Mul(c, 0.7f));
}

void Renderer::Tube(const Placement& xf, Vec3 a, Vec3 b, float ra, float rb, int sides, Color c,
                    bool caps) {
  Vec3 d = b - a;
  const float len = d.Length();
  if (len < 1e-5f) return;
  sides = std::clamp(sides, 3, kMaxPoly);
  d = d * (1.0f / len);
  // Any direction not along the tube will do to build the two cross axes; y is swapped for x when
  // the tube itself runs nearly along y.
  Vec3 u = Vec3::Cross(d, std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}).Normalized();
  Vec3 w = Vec3::Cross(d, u);
  Vec3 ringA[kMaxPoly], ringB[kMaxPoly];
  for (int i = 0; i < sides; ++i) {
    // The half step turns the ring so that flat sides, not corners, meet the u and w axes: four
    // sides put the corners at 45, 135, 225 and 315 degrees.
    const float t = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
    const Vec3 r = u * std::cos(t) + w * std::sin(t);
    ringA[i] = xf.Apply(a + r * ra);
    ringB[i] = xf.Apply(b + r * rb);
  }
  const Vec3 inside = xf.Apply((a + b) * 0.5f);
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    // With ra at 0 the first two corners fall together, and Face then takes its normal from the
    // next ones, so a tube may run to a point at either end.
    Vec3 q[4] = {ringA[i], ringA[j], ringB[j], ringB[i]};
    Face(q, 4, inside, c);
  }
  if (caps) {
    Face(ringA, sides, inside, c);
    Face(ringB, sides, inside, c);
  }
}

void Renderer::Ball(const Placement& xf, Vec3 center, Vec3 r, Color c, Quat rot, int slices,
                    int stacks) {
  slices = std::clamp(slices, 4, 24);
  stacks = std::clamp(stacks, 3, 12);
  Vec3 ring[2][24];
  // The same angles every time: their sines and cosines once per count.
  struct Angles {
    float sin[25], cos[25];
    bool made = false;
  };
  // Indexed by the step count, so the clamps above must stay within 12 and 24. A table is filled
  // once and kept, which works because each array is used with one full angle only. Each thread
  // has its own set and needs no lock.
  thread_local Angles lat[13], lon[25];
  auto angles = [](Angles& a, int n, float full) -> const Angles& {
    if (!a.made) {
      for (int i = 0; i <= n; ++i) {
        const float t = full * static_cast<float>(i) / static_cast<float>(n);
        a.sin[i] = std::sin(t);
        a.cos[i] = std::cos(t);
      }
      a.made = true;
    }
    return a;
  };
  const Angles& la = angles(lat[stacks], stacks, 3.14159265f);
  const Angles& lo = angles(lon[slices], slices, 6.2831853f);
  auto point = [&](int st, int sl) {
    // Stack 0 is the pole at +y and the last stack the one at -y. Three separate radii make it an
    // ellipsoid, and rot turns it about its own centre.
    Vec3 l{la.sin[st] * lo.cos[sl] * r.x, la.cos[st] * r.y, la.sin[st] * lo.sin[sl] * r.z};
    return xf.Apply(center + rot * l);
  };
  const Vec3 inside = xf.Apply(center);
  for (int sl = 0; sl < slices; ++sl) ring[0][sl] = point(0, sl);
  for (int st = 1; st <= stacks; ++st) {
    // Two rings are enough, used in turn by the lowest bit of the stack number; the current one is
    // filled completely before its faces are made, as each face also needs the next slice.
    Vec3* prev = ring[(st - 1) & 1];
    Vec3* cur = ring[st & 1];
    for (int sl = 0; sl < slices; ++sl) cur[sl] = point(st, sl);
    for (int sl = 0; sl < slices; ++sl) {
      const int nx = (sl + 1) % slices;
      // At the poles a whole ring falls on one point, so triangles take the place of quads that
      // would have two corners alike.
      if (st == 1) {
        Vec3 t[3] = {prev[sl], cur[nx], cur[sl]};
        Face(t, 3, inside, c);
      } else if (st == stacks) {
        Vec3 t[3] = {prev[sl], prev[nx], cur[sl]};
        Face(t, 3, inside, c);
      } else {
        Vec3 q[4] = {prev[sl], prev[nx], cur[nx], cur[sl]};
        Face(q, 4, inside, c);
      }
    }
  }
}

void Renderer::Slab(const Placement& xf, const Vec2* zy, int n, float hw, Color c, float x,
                    const float* hws) {
  if (n < 3 || n > kMaxPoly) return;
  Vec3 left[kMaxPoly], right[kMaxPoly];
  Vec2 mid{};
  for (int i = 0; i < n; ++i) {
    const float w = hws ? hws[i] : hw;
    // The outline's points hold z in x and the height in y. Each is pushed out both ways along x
    // by the common half width, or by its own when hws is given.
    left[i] = xf.Apply({x - w, zy[i].y, zy[i].x});
    right[i] = xf.Apply({x + w, zy[i].y, zy[i].x});
    mid.x += zy[i].x;
    mid.y += zy[i].y;
  }
  // The mean of the outline's points serves as the inside point for the faces, so the outline
  // should be convex, or close enough that its mean sees each side from within.
  const Vec3 inside = xf.Apply({x, mid.y / static_cast<float>(n), mid.x / static_cast<float>(n)});
  Face(left, n, inside, c);
  Face(right, n, inside, c);
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    Vec3 q[4] = {left[i], left[j], right[j], right[i]};
    Face(q, 4, inside, c);
  }
}

void Renderer::Disc(const Placement& xf, Vec3 center, float r, Color c, Vec3 axis, float depthBias,
                    int sides, bool lit) {
  // Without a given count the sides follow the size on the screen, measured with the largest of
  // the three scales.
  if (sides <= 0) sides = SidesFor(xf.Apply(center), r * std::max({xf.s.x, xf.s.y, xf.s.z}), 8, 32);
  sides = std::clamp(sides, 3, kMaxPoly);
  axis = axis.Normalized();
  const Vec3 u = Vec3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}).Normalized();
  const Vec3 w = Vec3::Cross(axis, u);
  Vec3 pts[kMaxPoly];
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    pts[i] = xf.Apply(center + (u * std::cos(a) + w * std::sin(a)) * r);
  }
  // A negative scale mirrors the disc, so that part of the axis changes sign too; otherwise the
  // cull would hide the side that should be seen.
  const Vec3 n = (xf.r * Vec3::Scale(axis, {xf.s.x < 0 ? -1.0f : 1.0f, xf.s.y < 0 ? -1.0f : 1.0f,
                                            xf.s.z < 0 ? -1.0f : 1.0f}))
                     .Normalized();
  FaceWithNormal(pts, sides, n, c, kSolid, true, lit, depthBias);
}

void Renderer::Band(const Placement& xf, Vec3 center, float r, float a0, float a1, float hw,
                    Color c, int segments) {
  segments = std::clamp(segments, 1, 32);
  constexpr float kDeg = 3.14159265f / 180.0f;
  auto at = [&](float a, float x) {
    // Angles are in degrees round the x axis, from +z at 0 up to +y at 90.
    return xf.Apply(center + Vec3{x, std::sin(a * kDeg) * r, std::cos(a * kDeg) * r});
  };
  for (int i = 0; i < segments; ++i) {
    const float b0 = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
    const float b1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / static_cast<float>(segments);
    Vec3 q[4] = {at(b0, -hw), at(b0, hw), at(b1, hw), at(b1, -hw)};
    // Each flat piece takes the normal at the middle of its arc. The pieces are not culled, so the
    // band shows from inside as well.
    const float mid = (b0 + b1) * 0.5f * kDeg;
    const Vec3 n = (xf.r * Vec3{0, std::sin(mid), std::cos(mid)}).Normalized();
    FaceWithNormal(q, 4, n, c, kSolid, false, true);
  }
}

void Renderer::TextQuad(const Placement& xf, Vec3 center, float w, float h, std::string_view text,
                        Color c, bool back) {
  if (text.empty()) return;
  TextImage e = text_->Get(text, 48, true);
  if ((!e.pixels && !e.texture) || e.w <= 0 || e.h <= 0) return;
  float aspect = static_cast<float>(e.w) / static_cast<float>(e.h);
  // Fits the text into w by h without stretching it: an image 400 by 50 in a space of 3 by 0.7
  // could be 5.6 wide at full height, so it is cut to 3 wide and 0.375 high.
  float tw = std::min(w, h * aspect), th = tw / aspect;
  float sx = back ? -1.0f : 1.0f;  // seen from +z, left and right swap
  // Sets the text 0.02 in front of the given point on the side it is read from, so it does not
  // share a plane with the board.
  float z = center.z + (back ? 0.02f : -0.02f);
  Vec3 q[4] = {xf.Apply({center.x - sx * tw / 2, center.y + th / 2, z}),
               xf.Apply({center.x + sx * tw / 2, center.y + th / 2, z}),
               xf.Apply({center.x + sx * tw / 2, center.y - th / 2, z}),
               xf.Apply({center.x - sx * tw / 2, center.y - th / 2, z})};
  Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Vec3 n = (xf.r * Vec3{0, 0, back ? 1.0f : -1.0f}).Normalized();
  FaceWithNormal(q, 4, n, c, kSolid, true, false, -0.05f, &e, uv);
}

// ----------------------------------------------------------- the frame ----

void Renderer::SyncScene(engine::Game& game) {
  // The load count is compared along with the pointer, since a new scene may be given the address
  // of the old one. Most of the stores cleared below are keyed by object pointers, which mean
  // nothing once their scene is gone.
  if (game.scene() == scene_ && game.sceneLoads() == sceneLoads_) return;
  scene_ = game.scene();
  sceneLoads_ = game.sceneLoads();
  emitters_.clear();
  emittersMade_ = 0;
  riderAnim_.clear();
  bikeMotion_.clear();
  appear_.clear();
  tickPlaces_.clear();
  if (scene_) tickPlaces_.reserve(scene_->objects().size() * 2);
  stills_.clear();
  stillStats_ = {};
  // Clearing a vector keeps its capacity, so the budget that KeepStill checks is the same for each
  // scene.
  stillFaces_.clear();
  stillPoints_.clear();
  if (scene_)
    for (const auto& o : scene_->objects())
      if (auto* v = o->GetComponent<engine::Visual>(); v && IsScenery(v->kind)) stills_[o.get()] = {};
  // With no last position known, the first step in a new scene records the camera without reading
  // the cut as speed.
  camKnown_ = false;
  camSpeed_ = 0;
  camTravel_ = 0;
  lastEffectsTime_ = game.time().time();
  // Every screen object gets its pop-in slot now (as not yet seen: what is up
  // at its first frame does not pop), so showing one later allocates nothing.
  if (scene_)
    for (const auto& o : scene_->objects())
      if (o->GetComponent<engine::RectTransform>()) appear_[o.get()] = Appear{};
}

void Renderer::NoteTick(engine::Game& game) {
  SyncScene(game);
  if (!scene_) return;
  for (const auto& o : scene_->objects()) {
    if (!o->alive() || (!o->GetComponent<engine::Visual>() && !o->GetComponent<engine::Camera>()))
      continue;
    const Vec3 p = o->transform().position();
    const Quat r = o->transform().rotation();
    // On first sight both poses are the same, so a new object is drawn where it stands and not
    // blended in from elsewhere.
    auto [it, fresh] = tickPlaces_.try_emplace(o.get(), TickPlaces{p, p, r, r});
    if (fresh) continue;
    TickPlaces& t = it->second;
    // A jump no tick's motion makes (a restart, a cut) is not blended across.
    const bool jumped = Vec3::Distance(p, t.p1) > 25;
    t.p0 = jumped ? p : t.p1;
    t.r0 = jumped ? r : t.r1;
    t.p1 = p;
    t.r1 = r;
  }
}

Renderer::Placement Renderer::DrawnPlacement(const engine::GameObject& o) const {
  Placement xf = model_kit::PlaceOf(o);
  // A fraction of 1 asks for the pose as it is now. Below that the object is drawn between its
  // last two ticks, up to one tick late: from z 10 to z 12 at 0.25 it appears at 10.5.
  if (tickFraction_ >= 1) return xf;
  auto it = tickPlaces_.find(&o);
  // Only what moved in ticks: a place changed since the last tick is drawn as it is.
  if (it == tickPlaces_.end() || !(it->second.p1 == xf.p)) return xf;
  const TickPlaces& t = it->second;
  xf.p = Vec3::Lerp(t.p0, t.p1, tickFraction_);
  xf.r = Quat::Nlerp(t.r0, t.r1, tickFraction_);
  return xf;
}

// Moves and ages the smoke that is out; a puff past its life goes.
void Renderer::AgeSmoke(Emitter& e, float dt) {
  for (int i = 0; i < e.count;) {
    Particle& p = e.parts[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.life) {
      // The last puff fills the gap and i stays where it is, so the one moved in is aged in this
      // same pass. The order of the puffs is not kept.
      p = e.parts[static_cast<size_t>(--e.count)];
      continue;
    }
    p.p += p.v * dt;
    // Drag, which takes half the speed away at the longest step of 0.25 s. The floor at zero keeps
    // a longer step from turning the puff round.
    p.v = p.v * std::max(0.0f, 1 - 2.0f * dt);
    p.v.y += 0.8f * dt;
    ++i;
  }
}

void Renderer::StepEffects(engine::Game& game) {
  SyncScene(game);
  if (!scene_) return;
  double now = game.time().time();
  // A long pause counts as a quarter of a second, so smoke does not leap after a stall. A clock
  // that stands still or runs back gives 0, and the return below also protects the divisions by
  // dt.
  float dt = static_cast<float>(std::clamp(now - lastEffectsTime_, 0.0, 0.25));
  lastEffectsTime_ = now;
  if (dt <= 0) return;

  // How fast the camera travels: the streaks and the shake follow it.
  for (const auto& o : scene_->objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* c = o->GetComponent<engine::Camera>(); c && c->enabled) {
        const Vec3 p = o->transform().position();
        if (camKnown_) {
          const float moved = Vec3::Distance(p, camLast_);
          const float v = std::min(moved / dt, 400.0f);
          // Closes part of the gap at each step, about 13% at 60 steps a second, which evens out
          // uneven steps. The limits on v and on the distance added below keep a camera cut from
          // counting as a long, very fast ride.
          camSpeed_ += (v - camSpeed_) * std::min(1.0f, dt * 8);
          camTravel_ += std::min(moved, 50.0f);
        }
        camLast_ = p;
        camKnown_ = true;
        // The first enabled camera in scene order is the one, the same choice that Draw3D makes.
        break;
      }

  // How fast each shown bike goes, for its wheels' blur; pulling away from
  // standing its rear tyre smokes for a moment.
  for (const auto& obj : scene_->objects()) {
    auto* v = obj->GetComponent<engine::Visual>();
    if (!v || v->kind != "bike" || !obj->alive() || !obj->activeInHierarchy()) continue;
    const Vec3 p = obj->transform().position();
    auto [it, fresh] = bikeMotion_.try_emplace(obj.get());
    BikeMotion& b = it->second;
    if (fresh) {
      b.last = p;
      b.tyre.rng = (0x85EBCA6Bu * static_cast<std::uint32_t>(bikeMotion_.size())) | 1u;
      continue;
    }
    const float moved = Vec3::Distance(p, b.last);
    const float v2 = std::min(moved / dt, 400.0f);
    b.speed += (v2 - b.speed) * std::min(1.0f, dt * 8);
    b.last = p;
    // moving is below zero while the bike stands and holds the seconds since it pulled away after
    // that. It starts above 2 units a second and is set back below 0.1, so a bike creeping between
    // the two changes nothing.
    if (b.moving < 0 && v2 > 2) b.moving = 0;
    if (v2 < 0.1f) b.moving = -1;
    // The smoke already out is aged before the tests below, so it goes on fading after the bike
    // stops making more.
    AgeSmoke(b.tyre, dt);
    if (b.moving < 0 || showroom_ || v->opacity < 1) continue;
    b.moving += dt;
    constexpr float kSmokeFor = 0.9f, kPuffs = 22;
    if (b.moving > kSmokeFor) continue;
    const float fade = 1 - b.moving / kSmokeFor;
    // The fraction of a puff left over is carried on: 22 a second at 60 steps is about 0.37 a
    // step, so a puff comes roughly every third step instead of never.
    float due = b.tyre.carry + kPuffs * dt;
    const int n = static_cast<int>(due);
    b.tyre.carry = due - static_cast<float>(n);
    const engine::Transform& t = obj->transform();
    for (int k = 0; k < n && b.tyre.count < static_cast<int>(b.tyre.parts.size()); ++k) {
      Particle& q = b.tyre.parts[static_cast<size_t>(b.tyre.count++)];
      const float side = Rand01(b.tyre.rng) - 0.5f;
      // Where the rear tyre meets the strip, along the path it took this step.
      q.p = t.TransformPoint({side * 0.3f, 0.15f, -0.7f}) -
            t.forward() * (moved * Rand01(b.tyre.rng));
      q.v = Vec3{side * 2.5f, 0.6f + Rand01(b.tyre.rng), 0} -
            t.forward() * (1.5f * Rand01(b.tyre.rng));
      q.age = 0;
      q.life = 1.1f + 0.6f * Rand01(b.tyre.rng);
      q.size = 2.6f + 2.0f * fade;
      // The first puffs are the thickest: over the 0.9 s the size goes from 4.6 to 2.6 and the
      // alpha from 230 to 140.
      q.c = {228, 228, 232, static_cast<std::uint8_t>(140 + 90 * fade)};
    }
  }

  // Each emitter whose particle system is met in this step gets this number; the loop at the end
  // knows by it which ones have lost their object.
  ++effectsStep_;
  for (const auto& obj : scene_->objects()) {
    auto* ps = obj->GetComponent<engine::ParticleSystem>();
    if (!ps) continue;
    bool live = obj->alive() && obj->activeInHierarchy() && ps->emitting && ps->enabled;
    auto it = std::find_if(emitters_.begin(), emitters_.end(),
                           [ps](const Emitter& x) { return x.system == ps; });
    if (it == emitters_.end()) {
      if (!live) continue;
      // Seeded by the order emitters appear in, which the game decides: the
      // same race draws the same smoke.
      it = emitters_.insert(emitters_.end(), Emitter{});
      // The iterator is the one insert returned, as growing the list can make the earlier one
      // invalid.
      it->system = ps;
      it->rng = (0x9E3779B9u * ++emittersMade_) | 1u;
    }
    Emitter& e = *it;
    e.seen = effectsStep_;
    AgeSmoke(e, dt);
    if (!live || ps->startSize <= 0) {
      // Forgetting the last place means that a system switched on again elsewhere does not lay a
      // trail across the gap.
      e.hasLast = false;
      continue;
    }
    // A few large soft puffs stand for many small ones: the same cover, a
    // fraction of the blending.
    constexpr float kPuffsPerSecond = 14;
    const float rate = std::min(ps->rate, kPuffsPerSecond);
    // Cover goes with the area, so the size grows by the square root of what was left out: 56 a
    // second cut to 14 would ask for double size, which is limited to 1.35 below. At a rate of 0
    // the test fails first and nothing is divided by zero.
    const float grow = ps->rate > rate ? std::sqrt(ps->rate / rate) : 1.0f;
    float due = e.carry + rate * dt;
    int n = static_cast<int>(due);
    e.carry = due - static_cast<float>(n);
    Vec3 at = obj->transform().position();
    Vec3 from = e.hasLast ? e.last : at;
    e.last = at;
    e.hasLast = true;
    Vec3 fwd = obj->transform().forward();
    // Puffs leave with most of the pipe's own speed, so a running bike's
    // exhaust stays at its pipe instead of dotting the strip behind it.
    const Vec3 carried = (at - from) * (0.9f / dt);
    // At speed the pipe leaves heat and a little flame, not clouds.
    const float fast = std::clamp(carried.Length() / 60.0f, 0.0f, 1.0f);
    for (int k = 0; k < n; ++k) {
      // When all the places are taken the remaining puffs of this step are dropped, not saved for
      // later.
      if (e.count >= static_cast<int>(e.parts.size())) break;
      Particle& p = e.parts[static_cast<size_t>(e.count++)];
      Vec3 jitter{Rand01(e.rng) - 0.5f, Rand01(e.rng) * 0.6f, Rand01(e.rng) - 0.5f};
      // Spread along the path the pipe took this step, so a fast bike leaves a trail.
      p.p = Vec3::Lerp(from, at, (static_cast<float>(k) + 0.5f) / static_cast<float>(n));
      p.v = carried + fwd * ps->speed + jitter * 0.8f;
      p.age = Rand01(e.rng) * dt;
      p.life = std::max(0.05f, ps->lifetime * (0.8f + 0.4f * Rand01(e.rng)));
      // At 60 units a second or more a puff has 55% of its size and half its alpha.
      p.size = ps->startSize * std::min(grow, 1.35f) * (1 - 0.45f * fast);
      p.c = ps->startColor;
      p.c.a = static_cast<std::uint8_t>(static_cast<float>(p.c.a) * (1 - 0.5f * fast));
    }
  }
  // A puff copy that is gone leaves its smoke to finish; then its slot goes.
  for (auto it = emitters_.begin(); it != emitters_.end();) {
    Emitter& e = *it;
    // An emitter not met in the loop above was not aged there either, so it is done here, and the
    // slot is kept until its last puff is gone.
    if (e.seen != effectsStep_) {
      AgeSmoke(e, dt);
      e.hasLast = false;
      if (e.count == 0) {
        it = emitters_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void Renderer::DrawParticles() {
  for (const auto& [bike, b] : bikeMotion_)
    for (int i = 0; i < b.tyre.count; ++i) {
      const Particle& p = b.tyre.parts[static_cast<size_t>(i)];
      const float t = p.age / p.life;
      Color c = p.c;
      // Squaring the remaining share makes the smoke thin out early: at half its life a puff has a
      // quarter of its alpha.
      c.a = static_cast<std::uint8_t>(static_cast<float>(c.a) * (1 - t) * (1 - t));
      if (c.a > 2) Glow(p.p, p.size * 0.35f * (0.5f + 1.6f * t), c, Soft::kSmoke);
    }
  for (const Emitter& e : emitters_) {
    for (int i = 0; i < e.count; ++i) {
      const Particle& p = e.parts[static_cast<size_t>(i)];
      float t = p.age / p.life;
      float r = p.size * 0.32f * (0.6f + 1.5f * t);
      // Smoke left behind a bike at speed thins out within a few lengths of the
      // pipe instead of dotting the strip.
      float thin = 1;
      // Full strength up to 1.2 units from the pipe's last place and nothing from 4.2 units on.
      // Once the emitter has stopped there is no last place, and the puffs fade by age alone.
      if (e.hasLast) thin = std::clamp(1.4f - Vec3::Distance(p.p, e.last) / 3.0f, 0.0f, 1.0f);
      Color c = p.c;
      c.a = static_cast<std::uint8_t>(std::min(255.0f, static_cast<float>(c.a) * 0.9f * (1 - t) * thin));
      if (c.a > 2) Glow(p.p, r, c, Soft::kSmoke);
    }
  }
}

void Renderer::Flush() {
  keys_.clear();
  int tris = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    // The other layers get a depth of 0 and so keep the order in which they were queued. Decals,
    // paint and ground bands therefore cover each other in the order of the calls that draw them.
    const bool sorted = it.layer == kSolid || it.layer == kReflect;
    // The layer sits from bit 56, the depth in bits 24 to 55 and the item's index below, which
    // leaves room for 16,777,216 items in a frame.
    keys_.push_back((static_cast<std::uint64_t>(it.layer) << 56) |
                    (static_cast<std::uint64_t>(sorted ? DepthKey(it.depth) : 0) << 24) |
                    static_cast<std::uint64_t>(i & 0xFFFFFF));
    // A polygon of n corners counts as n - 2 triangles, a blob as the two of its square.
    tris += it.kind == kSoft ? 2 : it.count - 2;
  }
  SortKeys(keys_, spareKeys_);
  lastTriangles_ = tris;
  for (std::uint64_t k : keys_) {
    const Item& it = items_[static_cast<size_t>(k & 0xFFFFFF)];
    const Vec2* p = pts_.data() + it.first;
    switch (it.kind) {
      case kFill: canvas_->Polygon(p, it.count, it.color); break;
      case kImage: {
        const ImageRef& im = images_[it.image];
        canvas_->ImagePolygon(p, uvs_.data() + im.uvFirst, it.count, im.image, it.color);
        break;
      }
      case kSoft: canvas_->Blob(p[0], p[1], p[2], it.color, it.soft); break;
    }
  }
  // The items point into these stores by index, so all four are emptied together, after the last
  // of them is painted.
  pts_.clear();
  uvs_.clear();
  items_.clear();
  images_.clear();
}

void Renderer::DrawSky(int w, int h, Color farGround) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Where the horizon crosses the screen.
  Vec3 flat = view_.toCamera.Inverse() * Vec3{0, 0, 1};
  flat.y = 0;
  // Looking straight up or down leaves no level direction, so any will do.
  if (flat.Length() < 1e-4f) flat = {0, 0, 1};
  // A point very far off at the height of the eye lands on the horizon. If it is not in front of
  // the camera, the horizon is set just off the screen, so that sky or ground fills it all.
  Vec3 fc = view_.ToCamera(view_.position + flat.Normalized() * (view_.farZ * 10));
  float horizon = fc.z > 0 ? view_.Project(fc).y : (fc.y > 0 ? -1.0f : fh + 1);
  const float hy = std::clamp(horizon, -1.0f, fh + 1);

  if (showroom_) {
    // Behind the showroom's backdrop: a dark room.
    canvas_->Gradient({0, 0, fw, std::max(1.0f, hy)}, Mul(sky_, 0.7f), sky_);
    if (hy < fh) canvas_->Rect({0, hy, fw, fh - hy}, floorColour_);
    return;
  }
  // Deep overhead, pale and warm at the horizon.
  const Color top = Mix(Mul(sky_, 0.78f), {40, 90, 190, 255}, 0.25f);
  const Color mid = sky_;
  const float midY = hy * 0.55f;
  // The two gradients meet at 55% of the way to the horizon, and each is left out when it would
  // have no height.
  if (midY > 0) canvas_->Gradient({0, 0, fw, midY}, top, mid);
  if (hy > midY) canvas_->Gradient({0, midY, fw, hy - midY}, mid, horizon_);

  // The low sun and its glare.
  Vec3 sc = view_.ToCamera(view_.position + sun_ * (view_.farZ * 0.9f));
  // Placed from the camera's position, the sun stays put in the sky however far the camera
  // travels. A point behind the camera would still project somewhere, so it must be tested first.
  if (sc.z > 0) {
    const Vec2 s = view_.Project(sc);
    const float r = fh * 0.16f;
    canvas_->Blob(s, {r * 1.5f, 0}, {0, r}, {255, 225, 170, 120}, Soft::kGlow);
    canvas_->Blob(s, {r * 0.4f, 0}, {0, r * 0.4f}, {255, 245, 215, 210}, Soft::kGlow);
    const float core = fh * 0.022f;
    canvas_->Ellipse({s.x - core, s.y - core, 2 * core, 2 * core}, {255, 252, 235, 255});
  }
  // Far ground below the horizon, hazed.
  Color haze = Fog(farGround, view_.farZ);
  // Rounding down starts the ground on a whole pixel row, so no thin gap opens under the sky.
  if (hy < fh) canvas_->Rect({0, std::floor(hy), fw, fh - std::floor(hy)}, haze);
}

void Renderer::Draw3D(engine::Game& game, int w, int h) {
  engine::Scene& scene = *game.scene();
  stillStats_.drawn = 0;
  const engine::Camera* cam = nullptr;
  for (const auto& o : scene.objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* c = o->GetComponent<engine::Camera>(); c && c->enabled) {
        cam = c;
        break;
      }
  // Nothing is queued yet at this point, so leaving without a Flush is in order.
  if (!cam) {
    canvas_->Clear({12, 14, 20, 255});
    return;
  }
  const Placement camAt = DrawnPlacement(cam->gameObject());
  view_ = View::FromPose(*cam, camAt.p, camAt.r, w, h);
  // The field of view opens with speed: the strip's edges rush past.
  const float wide =
      kWiden * std::clamp((camSpeed_ - kWidenFrom) / (kWidenFull - kWidenFrom), 0.0f, 1.0f);
  const float fovScale = 1 + wide;
  // Focal length goes with one over the tangent of the half angle. A 60 degree view at full
  // widening goes from 30 to 34.8 degrees each side, which divides the focal length by about 1.2.
  if (wide > 0) view_.focal /= std::tan(fovScale * HalfFov(*cam)) / std::tan(HalfFov(*cam));
  sky_ = cam->background;
  sky_.a = 255;
  horizon_ = Mix(sky_, {255, 236, 210, 255}, 0.55f);
  sun_ = kSunDir;

  // A small shake of the drawn view that grows with speed. It follows the
  // distance travelled, so a still frame is still and the same frame is the
  // same picture; the camera object itself never moves.
  const float shake = kShake * std::pow(std::clamp((camSpeed_ - kShakeFrom) /
                                                       (kShakeFull - kShakeFrom), 0.0f, 1.0f), 1.5f);
  if (shake > 0) {
    const float t = camTravel_;
    // The weights add up to 1, so the sway stays within shake units each way.
    const float sx = std::sin(t * 0.83f) * 0.6f + std::sin(t * 2.17f + 1.3f) * 0.4f;
    const float sy = std::sin(t * 1.07f + 0.4f) * 0.6f + std::sin(t * 2.91f + 2.1f) * 0.4f;
    const float roll = (std::sin(t * 0.61f + 0.7f) * 0.7f + std::sin(t * 1.9f) * 0.3f) * shake * 6;
    const Quat rot = camAt.r * Quat::Euler(0, 0, roll);
    const Vec3 pos = camAt.p + camAt.r * Vec3{sx * shake, sy * shake, 0};
    // View::Make starts again from the camera's plain field of view, so the widened focal length
    // is saved and put back.
    const float focal = view_.focal;
    view_ = View::Make(pos, rot, cam->fieldOfView, cam->nearPlane, cam->farPlane, w, h);
    view_.focal = focal;
  }

  // The showroom floor (menus) or the ground (race) sets the scene's mood.
  showroom_ = false;
  Color farGround = Mul(sky_, 0.6f);
  for (const auto& o : scene.objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* v = o->GetComponent<engine::Visual>(); v && v->enabled) {
        if (v->kind == "ground") farGround = v->color;
        if (v->kind == "showroom") {
          showroom_ = true;
          // The floor is the top face of the showroom's box. It has to be known before any object
          // is drawn, because the shadows and the mirror both measure from it.
          floorY_ = o->transform().position().y + v->size.y * 0.5f * o->transform().lossyScale().y;
          floorColour_ = v->color;
        }
      }

  DrawSky(w, h, farGround);

  bikes_.clear();
  riders_.clear();
  for (const auto& o : scene.objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* v = o->GetComponent<engine::Visual>(); v && v->enabled) {
        if (v->kind == "bike") bikes_.push_back(o.get());
        if (v->kind == "rider") riders_.push_back(o.get());
      }
  double t = game.time().time();
  for (const auto& o : scene.objects()) {
    if (!o->alive()) continue;
    auto* v = o->GetComponent<engine::Visual>();
    if (!v || !v->enabled) continue;
    bool shown = o->activeInHierarchy();
    if (!shown) {
      // A dark start lamp still shows on its shown tree.
      if (v->kind != "lamp" || o->activeSelf() || !o->parent() || !o->parent()->activeInHierarchy())
        continue;
    }
    // Set for the faces this object queues and put back to 1 at once, so that the reflections,
    // streaks and smoke after the loop do not inherit it.
    opacity_ = std::clamp(v->opacity, 0.0f, 1.0f);
    DrawObject(*o, *v, shown, t);
    opacity_ = 1;
  }
  if (showroom_) DrawReflections(scene);
  DrawStreaks(scene);
  DrawParticles();
  // Everything since the sky has only been queued. The speed lines paint straight onto the canvas,
  // so they must come after this to lie on top.
  Flush();
  DrawSpeedLines(w, h);
}

void Renderer::DrawSpeedLines(int w, int h) {
  // At speed, thin lines stream out from where the strip runs to, towards
  // the screen's edges, on top of the 3D view.
  constexpr float kFrom = 25.0f, kFull = 52.0f;
  const float k = std::clamp((camSpeed_ - kFrom) / (kFull - kFrom), 0.0f, 1.0f);
  if (k <= 0 || showroom_) return;
  Vec2 focus{view_.cx, view_.cy};
  // Tries the strip's +z direction and then -z, and takes the first in front of the camera; if
  // neither is, the lines stream from the middle of the view.
  for (float dir : {1.0f, -1.0f}) {
    const Vec3 c = view_.ToCamera(view_.position + Vec3{0, 0, 1000 * dir});
    if (c.z > view_.nearZ) {
      focus = view_.Project(c);
      break;
    }
  }
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float reach = std::sqrt(fw * fw + fh * fh);
  constexpr int kLines = 16;
  for (int i = 0; i < kLines; ++i) {
    // The hash depends on the line's number alone, so each line keeps its angle and its offset
    // from frame to frame.
    const std::uint32_t hsh = model_kit::Mix32(static_cast<std::uint32_t>(i) * 747796405u + 1u);
    const float angle =
        (static_cast<float>(i) + static_cast<float>(hsh & 255) / 255.0f) * 6.2831853f / kLines;
    // Each line runs outwards as the camera travels, and starts again.
    float phase = static_cast<float>((hsh >> 8) & 1023) / 1023.0f + camTravel_ / 9.0f;
    // Keeping just the fraction restarts a line each 9 units of travel. As it follows distance and
    // not time, the lines halt with the camera.
    phase -= std::floor(phase);
    const float r0 = reach * (0.3f + 0.45f * phase), r1 = r0 + reach * (0.12f + 0.1f * k);
    const Vec2 d{std::cos(angle), std::sin(angle)};
    const Vec2 n{-d.y, d.x};
    const float w0 = 0.5f, w1 = 1.2f + 1.6f * k;
    Vec2 q[4] = {{focus.x + d.x * r0 + n.x * w0, focus.y + d.y * r0 + n.y * w0},
                 {focus.x + d.x * r1 + n.x * w1, focus.y + d.y * r1 + n.y * w1},
                 {focus.x + d.x * r1 - n.x * w1, focus.y + d.y * r1 - n.y * w1},
                 {focus.x + d.x * r0 - n.x * w0, focus.y + d.y * r0 - n.y * w0}};
    // The sine is zero at both ends of the run, so the jump back to the start is not seen.
    const float fade = std::sin(phase * 3.14159265f);
    canvas_->Polygon(q, 4, {240, 244, 255, static_cast<std::uint8_t>(120 * k * fade)});
  }
}

void Renderer::Draw(engine::Game& game, int w, int h, const FrameOptions& options) {
  SyncScene(game);
  tickFraction_ = static_cast<float>(std::clamp(options.tickFraction, 0.0, 1.0));
  double real = game.time().unscaledTime();
  // The first frame has nothing to measure from and counts as a sixtieth of a second; a long gap
  // counts as a tenth at most.
  frameDt_ = lastDrawReal_ < 0 ? 1.0f / 60 : static_cast<float>(std::clamp(real - lastDrawReal_, 0.0, 0.1));
  lastDrawReal_ = real;
  realNow_ = real;
  // When the canvas cannot start a frame, nothing is drawn and End is not called, but the clocks
  // above have already moved on.
  if (!canvas_->Begin(w, h)) return;
  if (!game.scene()) {
    canvas_->Clear({0, 0, 0, 255});
  } else {
    // These paint over one another in order: the 3D view, the interface, the notice, the overlay
    // and last the advert, which must cover the rest.
    Draw3D(game, w, h);
    DrawUi(*game.scene(), w, h, real);
    if (!options.notice.empty()) DrawNotice(options.notice, w, h);
    if (options.overlay) DrawOverlay(game, w, h, options);
    if (game.adverts().Showing()) DrawAdvert(game, w, h);
  }
  canvas_->End();
  text_->EndFrame();
}

}  // namespace render

/*
 * Turns the scene into projected triangles and hands them to SDL from far to near, as no depth
 * buffer sorts them out. Draw sets up the frame and calls Draw3D, which fixes view_ and sky_,
 * paints the sky at once and then lets the shape helpers queue faces. Face finds a normal, FaceN
 * culls, lights and fogs, and Emit clips, projects and appends to verts_ and items_, which Flush
 * sorts, sends and empties. StepEffects moves the smoke on game time, apart from drawing. Both it
 * and Draw go through SyncScene first, so state from an earlier scene is dropped.
 */
#include "platform/sdl/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "platform/sdl/text.h"

namespace sdlfront {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// Sizes the stack arrays in FaceN and Emit, so FaceN drops any face with more corners. The rings
// built here stay below it: 16 sides at most for a cone, 12 for a wheel or glow.
constexpr int kMaxPoly = 32;
// Points towards the light. It must stay unit length, because FaceN takes its dot product with a
// unit normal as the cosine of the angle.
const Vec3 kSun = Vec3{0.35f, 0.85f, -0.4f}.Normalized();
constexpr float kAmbient = 0.55f;
constexpr float kFogStart = 140.0f;

SDL_Color ToSdl(Color c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// The clamp matters for factors above 1: 200 scaled by 1.6 gives 320, which is held at 255 instead
// of overflowing the byte.
Color Scale(Color c, float k) {
  auto ch = [k](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::clamp(static_cast<float>(v) * k, 0.0f, 255.0f));
  };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

// A xorshift step. A state of zero would stay zero for good, so seeds must be non-zero.
std::uint32_t NextRng(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// Keeps 24 bits, as many as a float holds exactly, so the result reaches 0 but stays below 1.
float Rand01(std::uint32_t& s) { return static_cast<float>(NextRng(s) & 0xFFFFFF) / 16777216.0f; }

}  // namespace

// Keeps a pointer to the text cache, which must therefore outlive this object, and ties the cache
// to the same SDL renderer so its textures can be drawn here.
Renderer::Renderer(SDL_Renderer* renderer, TextCache& text) : sdl_(renderer), text_(&text) {
  verts_.reserve(60000);
  items_.reserve(20000);
  batch_.reserve(60000);
  text_->SetRenderer(renderer);
}

// Both size and margin come from the height alone. On 1280 x 720 the side is 79.2 and the margin
// 28.8, which puts the left edge at x = 1172.
engine::Rect Renderer::AdvertCloseRect(int w, int h) {
  float s = static_cast<float>(h) * 0.11f;
  float m = static_cast<float>(h) * 0.04f;
  return {static_cast<float>(w) - s - m, m, s, s};
}

// Blends towards the sky colour, by 65% at the most so that far things keep some of their own
// colour. With farZ at 600 the ramp is 420 long: a distance of 350 gives (350 - 140) / 420 = 0.5.
Color Renderer::Fog(Color c, float dist) const {
  float k = std::clamp((dist - kFogStart) / (view_.farZ * 0.7f), 0.0f, 0.65f);
  auto mix = [k](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - a) * k);
  };
  return {mix(c.r, sky_.r), mix(c.g, sky_.g), mix(c.b, sky_.b), c.a};
}

// ---------------------------------------------------------------- faces ----

void Renderer::Face(const Vec3* w, int n, Vec3 inside, Color c, Layer layer, bool cull, bool lit,
                    float depthBias) {
  if (n < 3) return;
  Vec3 nrm = Vec3::Cross(w[1] - w[0], w[2] - w[0]);
  // When the first three corners lie on one line their cross product vanishes, so a polygon with
  // more corners tries the next triangle of its fan.
  if (nrm.Length() < 1e-12f && n > 3) nrm = Vec3::Cross(w[2] - w[0], w[3] - w[0]);
  nrm = nrm.Normalized();
  Vec3 centroid{};
  for (int i = 0; i < n; ++i) centroid += w[i];
  centroid = centroid * (1.0f / static_cast<float>(n));
  // Turning the normal away from `inside` frees callers from any winding order, but `inside` has
  // to lie behind the face or culling and light come out reversed.
  if (Vec3::Dot(nrm, centroid - inside) < 0) nrm = -nrm;
  FaceN(w, n, nrm, c, layer, cull, lit, depthBias);
}

void Renderer::FaceN(const Vec3* w, int n, Vec3 normal, Color c, Layer layer, bool cull, bool lit,
                     float depthBias, SDL_Texture* tex, const Vec2* uv) {
  if (n < 3 || n > kMaxPoly) return;
  Vec3 centroid{};
  for (int i = 0; i < n; ++i) centroid += w[i];
  centroid = centroid * (1.0f / static_cast<float>(n));
  // The face is seen from behind when its normal points along the line from the eye to its centre.
  // This needs only the world position, so it runs before the costlier camera transform.
  if (cull && Vec3::Dot(normal, centroid - view_.position) >= 0) return;
  CamV cam[kMaxPoly];
  bool anyFront = false, anyNear = false;
  for (int i = 0; i < n; ++i) {
    cam[i].p = view_.ToCamera(w[i]);
    cam[i].u = uv ? uv[i].x : 0;
    cam[i].v = uv ? uv[i].y : 0;
    if (cam[i].p.z > view_.nearZ) anyFront = true;
    if (cam[i].p.z < view_.farZ) anyNear = true;
  }
  // Drops a face only if it lies wholly before the near plane or wholly past the far one. Emit
  // cuts at the near plane; nothing cuts at the far plane, so a face that straddles it is drawn
  // whole.
  if (!anyFront || !anyNear) return;
  Color col = c;
  if (lit) {
    float d = std::max(0.0f, Vec3::Dot(normal, kSun));
    // A face turned from the sun keeps the ambient 55% and one square to it gets the full colour:
    // a channel of 200 ranges from 110 to 200.
    col = Scale(c, kAmbient + (1 - kAmbient) * d);
  }
  col = Fog(col, Vec3::Distance(centroid, view_.position));
  Emit(cam, n, ToSdl(col), layer, depthBias, tex);
}

void Renderer::Emit(CamV* in, int n, SDL_Color c, Layer layer, float depthBias, SDL_Texture* tex) {
  // Clip against the near plane, then project.
  CamV out[kMaxPoly * 2];
  int m = 0;
  const float zn = view_.nearZ;
  for (int i = 0; i < n; ++i) {
    const CamV& a = in[i];
    const CamV& b = in[(i + 1) % n];
    bool ain = a.p.z >= zn, bin = b.p.z >= zn;
    if (ain) out[m++] = a;
    // An edge that crosses the near plane gets a new corner at the crossing, with texture
    // coordinates interpolated alike. Without this cut, corners behind the eye would be projected
    // with a zero or negative z.
    if (ain != bin && m < kMaxPoly * 2) {
      float t = (zn - a.p.z) / (b.p.z - a.p.z);
      CamV v;
      v.p = a.p + (b.p - a.p) * t;
      v.u = a.u + (b.u - a.u) * t;
      v.v = a.v + (b.v - a.v) * t;
      out[m++] = v;
    }
  }
  if (m < 3) return;
  float depth = 0;
  // The sort key is the mean distance of the clipped corners from the eye, one value for the whole
  // polygon. Large faces can therefore sort wrongly against small ones near them, which
  // `depthBias` or a lower layer settles.
  for (int i = 0; i < m; ++i) depth += out[i].p.Length();
  depth /= static_cast<float>(m);

  // Project, then clip to a guard band round the screen: a vertex just past
  // the near plane can land hundreds of thousands of pixels away, which the
  // software rasteriser's fixed-point arithmetic does not survive.
  struct SV {
    float x, y, u, v;
  };
  SV a[kMaxPoly * 2 + 8], b[kMaxPoly * 2 + 8];
  int na = m;
  for (int i = 0; i < m; ++i) {
    Vec2 sp = view_.Project(out[i].p);
    // A broken transform must not reach the rasteriser as NaN.
    if (!std::isfinite(sp.x) || !std::isfinite(sp.y)) return;
    a[i] = {sp.x, sp.y, out[i].u, out[i].v};
  }
  const float gw = static_cast<float>(view_.width), gh = static_cast<float>(view_.height);
  // The band reaches one screen beyond each edge: for a width of 800, x is kept from -800 to 1600.
  // Planes 0 and 1 limit x, 2 and 3 limit y; even planes are lower bounds and odd ones upper.
  const float lim[4] = {-gw, 2 * gw, -gh, 2 * gh};
  for (int plane = 0; plane < 4 && na >= 3; ++plane) {
    auto val = [plane](const SV& p) { return plane < 2 ? p.x : p.y; };
    auto inside = [&](const SV& p) { return (plane % 2 == 0) ? val(p) >= lim[plane] : val(p) <= lim[plane]; };
    int nb = 0;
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
    for (int i = 0; i < nb; ++i) a[i] = b[i];
    na = nb;
  }
  if (na < 3) return;
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (int i = 0; i < na; ++i) {
    minX = std::min(minX, a[i].x);
    maxX = std::max(maxX, a[i].x);
    minY = std::min(minY, a[i].y);
    maxY = std::max(maxY, a[i].y);
  }
  // The guard band lets through polygons that lie beside the screen, so those whose bounds miss it
  // are dropped here.
  if (maxX < 0 || maxY < 0 || minX > gw || minY > gh) return;
  std::uint32_t first = static_cast<std::uint32_t>(verts_.size());
  // Splits the polygon into a fan round corner 0, which is right only for convex shapes. Five
  // corners give three triangles, so nine vertices.
  for (int i = 1; i + 1 < na; ++i) {
    for (int k : {0, i, i + 1}) {
      SDL_Vertex v;
      v.position = {a[k].x, a[k].y};
      v.color = c;
      v.tex_coord = {a[k].u, a[k].v};
      verts_.push_back(v);
    }
  }
  // Stores a range of verts_ and not a pointer, since the vector may move as it grows. A negative
  // bias makes the item count as nearer, so it is drawn later.
  items_.push_back({depth + depthBias, first,
                    static_cast<std::uint16_t>(verts_.size() - first), layer,
                    tex != nullptr || c.a < 255, tex});
}

void Renderer::Box(const Xf& xf, Vec3 c, Vec3 size, Color col, engine::Quat lr, bool lit) {
  Vec3 h = size * 0.5f;
  Vec3 corner[8];
  // The bits of `i` choose the corner: bit 0 for +x, bit 1 for +y, bit 2 for +z. Corner 5 is thus
  // (+x, -y, +z), and kFaces lists the sides as +x, -x, +y, -y, +z, -z.
  for (int i = 0; i < 8; ++i) {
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

void Renderer::Beam(const Xf& xf, Vec3 a, Vec3 b, float w, float h, Color c) {
  Vec3 d = b - a;
  float len = d.Length();
  if (len < 1e-5f) return;
  // The box's long axis is z, turned to run from `a` to `b`. A nearly vertical beam takes z as its
  // up hint, because an up vector parallel to the direction defines no rotation.
  Vec3 up = std::fabs(d.y) > 0.95f * len ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  Box(xf, (a + b) * 0.5f, {w, h, len}, c, engine::Quat::LookRotation(d, up));
}

void Renderer::Cone(const Xf& xf, Vec3 base, float radius, float height, int sides, Color c) {
  // The upper limit is the size of `ring`; fewer than three sides would enclose nothing.
  sides = std::clamp(sides, 3, 16);
  Vec3 apex = xf.Apply(base + Vec3{0, height, 0});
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
  Face(ring, sides, inside, Scale(c, 0.7f));
}

// The axle is the local x axis. Each of the twelve steps makes one tread quad and a hub triangle
// on either side, with `centre` as the inside point for them all.
void Renderer::Wheel(const Xf& xf, float r, float width, Color tyre, Color rim) {
  constexpr int kSides = 12;
  Vec3 ringL[kSides], ringR[kSides];
  float hx = width * 0.5f;
  for (int i = 0; i < kSides; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / kSides;
    float y = std::cos(a) * r, z = std::sin(a) * r;
    ringL[i] = xf.Apply({-hx, y, z});
    ringR[i] = xf.Apply({hx, y, z});
  }
  Vec3 centre = xf.Apply({0, 0, 0});
  Vec3 hubL = xf.Apply({-hx, 0, 0}), hubR = xf.Apply({hx, 0, 0});
  for (int i = 0; i < kSides; ++i) {
    int j = (i + 1) % kSides;
    Vec3 q[4] = {ringL[i], ringL[j], ringR[j], ringR[i]};
    Face(q, 4, centre, tyre);
    // Alternating sectors show the spin.
    Color sc = (i % 3 == 0) ? rim : Scale(tyre, 1.6f);
    Vec3 tl[3] = {hubL, ringL[i], ringL[j]};
    Face(tl, 3, centre, sc);
    Vec3 tr[3] = {hubR, ringR[j], ringR[i]};
    Face(tr, 3, centre, sc);
  }
}

// Built in camera space, where a disc of constant z faces the viewer without any rotation. It goes
// straight to Emit, so it gets no culling, light or fog; a caller that wants fog applies it to the
// colour first, as DrawParticles does.
void Renderer::Glow(Vec3 world, float radius, Color c, float depthBias) {
  Vec3 cc = view_.ToCamera(world);
  if (cc.z < view_.nearZ) return;
  constexpr int kSides = 12;
  CamV v[kSides];
  for (int i = 0; i < kSides; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / kSides;
    v[i].p = cc + Vec3{std::cos(a) * radius, std::sin(a) * radius, 0};
    v[i].u = v[i].v = 0;
  }
  Emit(v, kSides, ToSdl(c), kSolid, depthBias, nullptr);
}

void Renderer::TextQuad(const Xf& xf, Vec3 center, float w, float h, std::string_view text,
                        Color c, bool back) {
  if (text.empty()) return;
  TextCache::Entry e = text_->Get(text, 48, true);
  if (!e.texture || e.w <= 0 || e.h <= 0) return;
  float aspect = static_cast<float>(e.w) / static_cast<float>(e.h);
  // Fits the text inside the rectangle without stretching it. A 300 x 60 texture has aspect 5, so
  // in a 2 x 0.5 area the width is min(2, 2.5) = 2 and the height 0.4.
  float tw = std::min(w, h * aspect), th = tw / aspect;
  float sx = back ? -1.0f : 1.0f;  // seen from +z, left and right swap
  float z = center.z + (back ? 0.02f : -0.02f);
  Vec3 q[4] = {xf.Apply({center.x - sx * tw / 2, center.y + th / 2, z}),
               xf.Apply({center.x + sx * tw / 2, center.y + th / 2, z}),
               xf.Apply({center.x + sx * tw / 2, center.y - th / 2, z}),
               xf.Apply({center.x - sx * tw / 2, center.y - th / 2, z})};
  Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Vec3 n = (xf.r * Vec3{0, 0, back ? 1.0f : -1.0f}).Normalized();
  // The quad sits 0.02 off its surface, too little to decide the order by itself, so the bias of
  // -0.05 helps it sort after the panel behind it.
  FaceN(q, 4, n, c, kSolid, true, false, -0.05f, e.texture, uv);
}

// ----------------------------------------------------------- the frame ----

void Renderer::SyncScene(engine::Game& game) {
  // The load count is compared as well as the pointer, because a reloaded scene may land at the
  // address of the old one. The maps are keyed by object addresses and would then match the wrong
  // objects.
  if (game.scene() == scene_ && game.sceneLoads() == sceneLoads_) return;
  scene_ = game.scene();
  sceneLoads_ = game.sceneLoads();
  emitters_.clear();
  riderLean_.clear();
  appear_.clear();
  lastEffectsTime_ = game.time().time();
}

void Renderer::StepEffects(engine::Game& game) {
  SyncScene(game);
  if (!scene_) return;
  double now = game.time().time();
  // A long stall counts as a quarter of a second at most, so smoke does not leap. While game time
  // stands still the step is zero and the function leaves everything as it is.
  float dt = static_cast<float>(std::clamp(now - lastEffectsTime_, 0.0, 0.25));
  lastEffectsTime_ = now;
  if (dt <= 0) return;
  for (const auto& obj : scene_->objects()) {
    auto* ps = obj->GetComponent<engine::ParticleSystem>();
    if (!ps) continue;
    bool live = obj->alive() && obj->activeInHierarchy() && ps->emitting && ps->enabled;
    auto it = emitters_.find(ps);
    if (it == emitters_.end()) {
      if (!live) continue;
      it = emitters_.emplace(ps, Emitter{}).first;
      // Seeds from the component's address so that emitters differ, and sets the lowest bit
      // because the generator cannot leave zero.
      it->second.rng = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(ps) >> 4) | 1u;
    }
    Emitter& e = it->second;
    // Move and age what is out already; the emitter may be gone.
    for (int i = 0; i < e.count;) {
      Particle& p = e.parts[static_cast<size_t>(i)];
      p.age += dt;
      if (p.age >= p.life) {
        // Fills the gap with the last live particle. `i` stays put so that the moved one is aged
        // in this step too.
        p = e.parts[static_cast<size_t>(--e.count)];
        continue;
      }
      p.p += p.v * dt;
      p.v = p.v * std::max(0.0f, 1 - 2.0f * dt);
      p.v.y += 0.8f * dt;
      ++i;
    }
    if (!live || ps->startSize <= 0) {
      // Forgets the last position while nothing is emitted; otherwise the first puffs after a
      // restart would be strung out from where it stopped.
      e.hasLast = false;
      continue;
    }
    // Carries the fraction over so that low rates hold at any frame rate: 25 per second over 0.05
    // s is 1.25, so one particle now and 0.25 kept for the next step.
    float due = e.carry + ps->rate * dt;
    int n = static_cast<int>(due);
    e.carry = due - static_cast<float>(n);
    Vec3 at = obj->transform().position();
    Vec3 from = e.hasLast ? e.last : at;
    e.last = at;
    e.hasLast = true;
    Vec3 fwd = obj->transform().forward();
    for (int k = 0; k < n; ++k) {
      // A full pool drops the rest of this step's particles; they are not made up later, as
      // `carry` is already settled.
      if (e.count >= static_cast<int>(e.parts.size())) break;
      Particle& p = e.parts[static_cast<size_t>(e.count++)];
      Vec3 jitter{Rand01(e.rng) - 0.5f, Rand01(e.rng) * 0.6f, Rand01(e.rng) - 0.5f};
      // Spread along the path the pipe took this step, so a fast bike leaves a trail.
      p.p = Vec3::Lerp(from, at, (static_cast<float>(k) + 0.5f) / static_cast<float>(n));
      p.v = fwd * ps->speed + jitter * 0.8f;
      p.age = Rand01(e.rng) * dt;
      // Varies the lifetime between 80% and 120%. The floor keeps it above zero, since
      // DrawParticles divides by it.
      p.life = std::max(0.05f, ps->lifetime * (0.8f + 0.4f * Rand01(e.rng)));
      p.size = ps->startSize;
      p.c = ps->startColor;
    }
  }
}

void Renderer::DrawParticles() {
  for (auto& [ps, e] : emitters_) {
    for (int i = 0; i < e.count; ++i) {
      const Particle& p = e.parts[static_cast<size_t>(i)];
      float t = p.age / p.life;
      // A puff grows from 0.18 to 0.6 of its size while its alpha falls from 70% to nothing.
      // Halfway through, size 1 has radius 0.39 and alpha 255 becomes 89.
      float r = p.size * 0.3f * (0.6f + 1.4f * t);
      Color c = p.c;
      c.a = static_cast<std::uint8_t>(static_cast<float>(c.a) * 0.7f * (1 - t));
      Glow(p.p, r, Fog(c, Vec3::Distance(p.p, view_.position)));
    }
  }
}

void Renderer::Flush() {
  // Lower layers go first. Only kSolid is sorted by distance, farthest first; the flat layers keep
  // the order in which they were queued, which is why the sort must be stable.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.layer != kSolid) return false;
    return a.depth > b.depth;
  });
  lastTriangles_ = static_cast<int>(verts_.size() / 3);
  SDL_Texture* tex = nullptr;
  bool blend = false;
  batch_.clear();
  auto flush = [&] {
    if (!batch_.empty()) {
      SDL_SetRenderDrawBlendMode(sdl_, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_RenderGeometry(sdl_, tex, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
    }
    batch_.clear();
  };
  for (const Item& it : items_) {
    // Only neighbours in the sorted order may share a batch. Gathering equal textures from further
    // on would break the far-to-near order.
    if (it.tex != tex || it.blend != blend) {
      flush();
      tex = it.tex;
      blend = it.blend;
    }
    batch_.insert(batch_.end(), verts_.begin() + it.first, verts_.begin() + it.first + it.count);
  }
  flush();
  // Leaves blending on for the 2D drawing that follows the scene.
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  verts_.clear();
  items_.clear();
}

void Renderer::Draw3D(engine::Game& game, int w, int h) {
  engine::Scene& scene = *game.scene();
  // The first enabled camera on a live, active object wins. Without one the view is a plain dark
  // fill, and Draw still puts the controls on top.
  const engine::Camera* cam = nullptr;
  for (const auto& o : scene.objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* c = o->GetComponent<engine::Camera>(); c && c->enabled) {
        cam = c;
        break;
      }
  if (!cam) {
    SDL_SetRenderDrawColor(sdl_, 12, 14, 20, 255);
    SDL_RenderClear(sdl_);
    return;
  }
  view_ = View::FromCamera(*cam, w, h);
  sky_ = cam->background;

  // Ground colour for the far field below the horizon.
  Color farGround = Scale(sky_, 0.6f);
  for (const auto& o : scene.objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* v = o->GetComponent<engine::Visual>(); v && v->kind == "ground") {
        farGround = v->color;
        break;
      }

  // Sky: a gradient down to the horizon, then the far ground.
  Vec3 flat = cam->gameObject().transform().forward();
  flat.y = 0;
  if (flat.Length() < 1e-4f) flat = {0, 0, 1};
  // The horizon is found by projecting a very distant point level with the eye, straight ahead.
  // Looking straight up or down leaves no level direction, hence the fixed fallback above.
  Vec3 far = view_.position + flat.Normalized() * (view_.farZ * 10);
  Vec3 fc = view_.ToCamera(far);
  // If that point is not in front of the eye, the horizon goes just off the screen: above it, so
  // ground fills the view, or below it, so sky does.
  float horizon = fc.z > 0 ? view_.Project(fc).y : (fc.y > 0 ? -1.0f : static_cast<float>(h) + 1);
  float hy = std::clamp(horizon, -1.0f, static_cast<float>(h) + 1);
  Color top = Scale(sky_, 0.75f);
  // A dark sky (the showroom) brightens only a little towards the horizon.
  const float bright = (sky_.r + sky_.g + sky_.b) / (3 * 255.0f);
  const float liftBy = 0.06f + 0.26f * bright;
  auto lift = [liftBy](std::uint8_t c) {
    // Moves each channel part of the way to white. For a sky of (120, 170, 230) liftBy is about
    // 0.237, which takes red from 120 to 151; for black it is 0.06.
    return static_cast<std::uint8_t>(c + (255 - c) * liftBy);
  };
  Color low{lift(sky_.r), lift(sky_.g), lift(sky_.b), 255};
  // Bands of plain fills: much cheaper than shaded triangles in software.
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  constexpr int kBands = 48;
  for (int i = 0; i < kBands; ++i) {
    float y0 = hy * static_cast<float>(i) / kBands, y1 = hy * static_cast<float>(i + 1) / kBands;
    float t = (static_cast<float>(i) + 0.5f) / kBands;
    auto mix = [t](std::uint8_t a, std::uint8_t b) {
      return static_cast<std::uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - a) * t * t);
    };
    SDL_SetRenderDrawColor(sdl_, mix(top.r, low.r), mix(top.g, low.g), mix(top.b, low.b), 255);
    // Rounds outwards, so neighbouring bands overlap by a row instead of leaving a gap. With hy at
    // 100 the first covers rows 0 to 3 and the second starts at row 2.
    SDL_FRect band{0, std::floor(y0), fw, std::ceil(y1) - std::floor(y0)};
    SDL_RenderFillRectF(sdl_, &band);
  }
  Color haze = Fog(farGround, view_.farZ);
  SDL_SetRenderDrawColor(sdl_, haze.r, haze.g, haze.b, 255);
  SDL_FRect below{0, std::floor(hy), fw, fh - std::floor(hy)};
  if (below.h > 0) SDL_RenderFillRectF(sdl_, &below);

  // Collected in a pass of its own, so the list is complete before the first DrawObject call
  // whatever the order of the objects.
  bikes_.clear();
  for (const auto& o : scene.objects())
    if (o->alive() && o->activeInHierarchy())
      if (auto* v = o->GetComponent<engine::Visual>(); v && v->kind == "bike")
        bikes_.push_back(o.get());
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
    DrawObject(*o, *v, shown, t);
  }
  DrawParticles();
  // The sky was painted directly while models and smoke were only queued, so they all land on top
  // of it here.
  Flush();
}

void Renderer::Draw(engine::Game& game, const FrameOptions& options) {
  SyncScene(game);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdl_, &w, &h);
  double real = game.time().unscaledTime();
  // Uses unscaled time, so it runs on while the game is paused or slowed. The first frame has no
  // predecessor and counts as 1/60 s; later ones are held to 0.1 s.
  frameDt_ = lastDrawReal_ < 0 ? 1.0f / 60 : static_cast<float>(std::clamp(real - lastDrawReal_, 0.0, 0.1));
  lastDrawReal_ = real;
  realNow_ = real;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  if (!game.scene()) {
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    return;
  }
  // Each step paints over the one before, so the order decides what is on top: scene, controls,
  // overlay, then the advert.
  Draw3D(game, w, h);
  DrawUi(*game.scene(), w, h, real);
  if (options.overlay) DrawOverlay(game, w, h, options);
  if (game.adverts().Showing()) DrawAdvert(game, w, h);
  text_->EndFrame();
}

}  // namespace sdlfront

// Low-poly models, one per Visual kind, built from boxes, beams, cones and
// wheels in the object's own space each frame.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/visual.h"
#include "platform/sdl/renderer.h"

namespace sdlfront {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {


// Stands for "no colour chosen": DrawBike and DrawRider compare with it and then pick paint by
// variant. An object given exactly this grey is therefore painted from the tables too.
constexpr Color kDefaultColor{200, 200, 200, 255};
// The order matters, because variants and hashes are turned into indexes here. Moving an entry
// repaints bikes, helmets, billboards and the crowd.
constexpr Color kPaints[] = {{30, 120, 230, 255}, {230, 60, 40, 255},  {250, 200, 20, 255},
                             {40, 180, 90, 255},  {240, 240, 240, 255}, {150, 60, 200, 255},
                             {255, 120, 0, 255},  {30, 30, 36, 255},    {0, 190, 200, 255}};
// Palette wraps any index into this count, negative ones too: 10 gives 1, and -1 gives (-1 + 9) %
// 9 = 8, the last paint.
constexpr int kPaintCount = sizeof(kPaints) / sizeof(kPaints[0]);

// In 64 bits: a bike's paint index is worked out from stored values.
Color Palette(std::int64_t i) { return kPaints[((i % kPaintCount) + kPaintCount) % kPaintCount]; }

// 32-bit FNV-1a. The same text and starting value give the same result every frame, so colours
// picked from it do not flicker; passing another h gives objects with the same name different
// results.
std::uint32_t Hash(std::string_view s, std::uint32_t h = 2166136261u) {
  for (char c : s) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return h;
}

// Looks at direct children only, and skips dead ones.
bool HasChildKind(const GameObject& o, const char* kind) {
  for (GameObject* c : o.children())
    if (c->alive())
      if (auto* v = c->GetComponent<engine::Visual>(); v && v->kind == kind) return true;
  return false;
}

Renderer::Xf PlaceOf(const GameObject& o) {
  Renderer::Xf xf;
  xf.p = o.transform().position();
  xf.r = o.transform().rotation();
  xf.s = o.transform().lossyScale();
  return xf;
}

}  // namespace

// Picks the model by v.kind; each known kind returns from its own branch, so only an unknown one
// reaches the plain box at the end. Where the origin lies depends on the kind: tree_post, marker
// and bike stand on it, while building, tree, stand and billboard are centred on it. shown matters
// to the lamp alone.
void Renderer::DrawObject(GameObject& o, const engine::Visual& v, bool shown, double) {
  Xf xf = PlaceOf(o);
  const Vec3 s = v.size;
  const std::string& k = v.kind;

  // Far or off-screen objects cost nothing.
  if (k != "ground" && k != "strip") {
    // The halving and doubling cancel out, so the radius is the whole longest scaled side and at
    // least 1. A bike of 0.8 x 1.2 x 2 at scale 1 gets 2, twice its half length, which leaves room
    // for parts that reach past v.size.
    float radius = 0.5f * std::max({s.x * xf.s.x, s.y * xf.s.y, s.z * xf.s.z, 1.0f}) * 2.0f;
    Vec3 c = view_.ToCamera(xf.p);
    if (c.z + radius < view_.nearZ || c.z - radius > view_.farZ) return;
    // lim * cx is half the view's width at the depth of the object's far side. The extra factors
    // and radii widen the test, so an object is dropped only when well outside the picture.
    float lim = (c.z + radius) / view_.focal;
    if (std::fabs(c.x) - radius > lim * view_.cx * 1.2f + radius ||
        std::fabs(c.y) - radius > lim * view_.cy * 1.4f + radius * 2)
      return;
  }

  if (k == "ground") {
    // Bands across the field give a sense of speed.
    const float band = 30;
    float z0 = -s.z / 2, x = s.x / 2, top = s.y / 2;
    // The bands are stretched to fill the length exactly: 100 gives 3 bands of 33.3. At least one
    // band keeps step from dividing by zero on a field shorter than 30.
    int n = std::max(1, static_cast<int>(s.z / band));
    float step = s.z / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
      float a = z0 + step * static_cast<float>(i), b = a + step;
      Vec3 q[4] = {xf.Apply({-x, top, a}), xf.Apply({x, top, a}), xf.Apply({x, top, b}),
                   xf.Apply({-x, top, b})};
      FaceN(q, 4, {0, 1, 0}, Mul(v.color, (i & 1) ? 0.92f : 1.0f), kGround, false, true);
    }
    return;
  }
  if (k == "strip") {
    const float seg = 20;
    float z0 = -s.z / 2, x = s.x / 2, top = s.y / 2;
    int n = std::max(1, static_cast<int>(s.z / seg));
    float step = s.z / static_cast<float>(n);
    Color white{235, 235, 235, 255};
    for (int i = 0; i < n; ++i) {
      float a = z0 + step * static_cast<float>(i), b = a + step;
      Vec3 q[4] = {xf.Apply({-x, top, a}), xf.Apply({x, top, a}), xf.Apply({x, top, b}),
                   xf.Apply({-x, top, b})};
      FaceN(q, 4, {0, 1, 0}, Mul(v.color, (i & 1) ? 0.96f : 1.0f), kStrip, false, true);
      // Edge lines and the dashed centre line between the two lanes.
      for (float e : {-x + 0.25f, x - 0.4f}) {
        // Both lines are 0.15 wide and sit 0.25 in from the edge; the right one starts at x - 0.4
        // because its own width is added. With x = 4 they cover -3.75 to -3.6 and 3.6 to 3.75.
        Vec3 l[4] = {xf.Apply({e, top, a}), xf.Apply({e + 0.15f, top, a}),
                     xf.Apply({e + 0.15f, top, b}), xf.Apply({e, top, b})};
        FaceN(l, 4, {0, 1, 0}, white, kPaint, false, true);
      }
      // One dash in each segment, from 15% to 55% of it: on a segment of 20 it runs from 3 to 11,
      // which leaves a gap of 12 before the next.
      float d0 = a + step * 0.15f, d1 = a + step * 0.55f;
      Vec3 dsh[4] = {xf.Apply({-0.08f, top, d0}), xf.Apply({0.08f, top, d0}),
                     xf.Apply({0.08f, top, d1}), xf.Apply({-0.08f, top, d1})};
      FaceN(dsh, 4, {0, 1, 0}, white, kPaint, false, true);
    }
    return;
  }
  if (k == "line") {
    float x = s.x / 2, z = s.z / 2, top = s.y / 2 + 0.005f;
    Vec3 q[4] = {xf.Apply({-x, top, -z}), xf.Apply({x, top, -z}), xf.Apply({x, top, z}),
                 xf.Apply({-x, top, z})};
    FaceN(q, 4, {0, 1, 0}, v.color, kPaint, false, true);
    return;
  }
  if (k == "bike") return DrawBike(xf, v, o);
  if (k == "rider") return DrawRider(xf, v, o);
  if (k == "wheel") {
    Wheel(xf, s.y * 0.5f, s.x, v.color, {170, 170, 175, 255});
    return;
  }
  if (k == "lamp") {
    // Here shown means lit. A lamp that is off is still drawn, at 22% of its colour and without
    // the halo.
    if (shown) {
      Box(xf, {}, s, v.color, {}, false);
      Color halo = v.color;
      halo.a = 90;
      Glow(xf.Apply({0, 0, -s.z}), std::max(s.x, s.y) * 0.9f, halo, -0.2f);
    } else {
      Box(xf, {}, s, Mul(v.color, 0.22f));
    }
    return;
  }
  if (k == "tree_post") {
    // The post stands on its origin, so its centre is half its height up. The plate below, centred
    // at 0.62 of the height and 0.78 tall, covers 0.23 to 1.01 of it.
    Box(xf, {0, s.y / 2, 0}, s, v.color);
    // Housing plate behind the lamps and a foot.
    Box(xf, {0, s.y * 0.62f, 0.12f}, {s.x * 2.2f, s.y * 0.78f, 0.08f}, Mul(v.color, 1.3f));
    Box(xf, {0, 0.05f, 0}, {s.x * 3, 0.1f, s.x * 3}, Mul(v.color, 0.8f));
    return;
  }
  if (k == "marker") {
    float legH = 1.0f;
    Color post{90, 90, 96, 255};
    Box(xf, {-s.x * 0.35f, legH / 2, 0}, {0.08f, legH, 0.08f}, post);
    Box(xf, {s.x * 0.35f, legH / 2, 0}, {0.08f, legH, 0.08f}, post);
    Vec3 c{0, legH + s.y / 2, 0};
    Box(xf, c, s, v.color);
    Color ink{20, 20, 30, 255};
    TextQuad(xf, {0, c.y, -s.z / 2}, s.x * 0.9f, s.y * 0.7f, v.label, ink, false);
    TextQuad(xf, {0, c.y, s.z / 2}, s.x * 0.9f, s.y * 0.7f, v.label, ink, true);
    return;
  }
  if (k == "billboard") {
    // Origin at the board's centre; legs down to the ground.
    float leg = std::max(0.0f, xf.p.y / std::max(0.01f, xf.s.y) - s.y / 2);
    Color post{70, 70, 78, 255};
    for (float lx : {-s.x * 0.35f, s.x * 0.35f})
      Box(xf, {lx, -s.y / 2 - leg / 2, 0}, {0.25f, leg, 0.25f}, post);
    Box(xf, {}, {s.x + 0.3f, s.y + 0.3f, s.z}, Mul(v.color, 0.35f));
    // The label decides the colour, so boards with the same words look alike. The remainder by 7
    // leaves the last two paints out.
    std::uint32_t hsh = Hash(v.label);
    Color face = Mul(Palette(static_cast<int>(hsh % 7)), 1.0f);
    Box(xf, {}, {s.x, s.y, s.z + 0.02f}, face);
    // Of the seven paints in use only the near-white one passes, with a sum of 720, and gets dark
    // ink; yellow comes to 470 and keeps white.
    Color ink = (face.r + face.g + face.b > 500) ? Color{20, 20, 30, 255} : Color{255, 255, 255, 255};
    // The coloured face is 0.02 thicker than the frame, so it shows 0.01 in front of it, and the
    // text lies another 0.01 further out. For s.z = 0.2 the face is at 0.11 and the text at 0.12.
    TextQuad(xf, {0, 0, -s.z / 2 - 0.02f}, s.x * 0.92f, s.y * 0.6f, v.label, ink, false);
    TextQuad(xf, {0, 0, s.z / 2 + 0.02f}, s.x * 0.92f, s.y * 0.6f, v.label, ink, true);
    return;
  }
  if (k == "building") {
    Box(xf, {}, s, v.color);
    Box(xf, {0, s.y / 2 + 0.25f, 0}, {s.x * 1.02f, 0.5f, s.z * 1.02f}, Mul(v.color, 0.6f));
    float dist = Vec3::Distance(xf.p, view_.position);
    // Windows cost a face each, so distant buildings go without: 12 high and 40 long means 3 rows
    // by 10 columns on two sides, 60 faces.
    if (dist < 220) {
      // Windows on the long sides.
      std::uint32_t hsh = Hash(o.name, static_cast<std::uint32_t>(std::lround(xf.p.z)));
      // One choice for the whole building. The hash starts from its rounded z, so buildings that
      // share a name can still differ.
      Color glass = (hsh & 1) ? Color{60, 80, 110, 255} : Color{90, 110, 140, 255};
      int cols = std::max(1, static_cast<int>(s.z / 4)), rows = std::max(1, static_cast<int>(s.y / 4));
      for (float side : {-1.0f, 1.0f})
        for (int r = 0; r < rows; ++r)
          for (int c = 0; c < cols; ++c) {
            // Windows sit in the middle of equal columns: with s.z = 40 and 10 columns the first
            // is centred at -18. Rows use 0.6 instead of 0.5, which sets each window a little
            // above the middle of its storey.
            float zc = -s.z / 2 + (static_cast<float>(c) + 0.5f) * s.z / static_cast<float>(cols);
            float yc = -s.y / 2 + (static_cast<float>(r) + 0.6f) * s.y / static_cast<float>(rows);
            float x = side * (s.x / 2 + 0.03f);
            Vec3 q[4] = {xf.Apply({x, yc - 0.8f, zc - 0.9f}), xf.Apply({x, yc + 0.8f, zc - 0.9f}),
                         xf.Apply({x, yc + 0.8f, zc + 0.9f}), xf.Apply({x, yc - 0.8f, zc + 0.9f})};
            Vec3 n = (xf.r * Vec3{side, 0, 0}).Normalized();
            FaceN(q, 4, n, glass, kSolid, true, true, -0.3f);
          }
    }
    return;
  }
  if (k == "tree") {
    // Origin at the tree's middle.
    float h = s.y;
    // The trunk reaches 35% of the height and ends inside the lower cone, which spans 25% to 75%.
    // The upper cone spans 50% to 100%, so the tip meets the top of v.size.
    Beam(xf, {0, -h / 2, 0}, {0, -h / 2 + h * 0.35f, 0}, s.x * 0.15f, s.x * 0.15f, {100, 70, 40, 255});
    Cone(xf, {0, -h / 2 + h * 0.25f, 0}, s.x * 0.5f, h * 0.5f, 6, v.color);
    Cone(xf, {0, -h / 2 + h * 0.5f, 0}, s.x * 0.38f, h * 0.5f, 6, Mul(v.color, 1.15f));
    return;
  }
  if (k == "stand") {
    // Tiers rising away from the strip (front = local +z), a crowd on each.
    const int tiers = 3;
    float depth = s.z / tiers;
    for (int i = 0; i < tiers; ++i) {
      // Each tier is a block from the ground up, so no gap shows beneath it: for s.y = 6 the
      // heights are 2, 4 and 6 from front to back.
      float hgt = s.y * static_cast<float>(i + 1) / tiers;
      float zc = s.z / 2 - depth * (static_cast<float>(i) + 0.5f);
      Box(xf, {0, -s.y / 2 + hgt / 2, zc}, {s.x, hgt, depth}, Mul(v.color, 1.0f - 0.08f * i));
      // A stand narrower than 1.1 gets no people, and the loop that divides by this count then
      // never runs.
      int people = static_cast<int>(s.x / 1.1f);
      for (int p = 0; p < people; ++p) {
        std::uint32_t hsh = Hash(o.name, static_cast<std::uint32_t>(p * 31 + i * 7 + 1));
        float px = -s.x / 2 + (static_cast<float>(p) + 0.5f) * s.x / static_cast<float>(people);
        Box(xf, {px, -s.y / 2 + hgt + 0.35f, zc}, {0.5f, 0.7f, 0.4f}, Palette(static_cast<int>(hsh % 9)));
      }
    }
    Box(xf, {0, s.y / 2 + 2.2f, -s.z / 2 + 0.2f}, {s.x, 0.2f, 0.2f}, {60, 60, 70, 255});
    Box(xf, {0, s.y / 2 + 2.3f, 0}, {s.x, 0.1f, s.z}, {200, 40, 40, 255});
    return;
  }
  if (k == "exhaust") {
    Color c = v.color;
    c.a = 150;
    // The size is scaled by hand because only a point and a width are passed, not xf. The floor of
    // 0.06 keeps a thin pipe's smoke from vanishing.
    Glow(xf.p, std::max(0.06f, s.x * xf.s.x), c, -0.3f);
    return;
  }
  // "box" and anything not known yet.
  Box(xf, {}, s, v.color);
}

void Renderer::DrawBike(const Xf& xf, const engine::Visual& v, GameObject& o) {
  // Built for the scene's bike box: about 2 long, 1.2 high, origin on the
  // ground between the wheels, front towards +z.
  Xf m = xf;
  // The parts below are written for a box of 0.8 x 1.2 x 2 and stretched to v.size; a bike 2.4
  // long gets 1.2 along z.
  m.s = Vec3::Scale(xf.s, {v.size.x / 0.8f, v.size.y / 1.2f, v.size.z / 2.0f});
  // Variant 2 with shade 1 gives index 5. Both values are widened before the sum, so large stored
  // ones cannot overflow.
  Color paint = v.color == kDefaultColor
                    ? Palette(std::int64_t{v.variant} + std::int64_t{v.shade} * 3)
                    : v.color;
  Color dark{40, 40, 46, 255}, chrome{170, 172, 180, 255}, black{18, 18, 20, 255};
  // shade also serves as the bike's class: 0 gets the fairing, the others a headlight, and 2 the
  // fat pipe.
  const int cls = v.shade;

  // Frame, engine, swingarm, fork.
  Beam(m, {0, 0.33f, -0.68f}, {0, 0.5f, -0.05f}, 0.1f, 0.08f, dark);
  Beam(m, {0, 0.55f, -0.2f}, {0, 0.9f, 0.5f}, 0.12f, 0.1f, dark);
  Beam(m, {0.09f, 0.33f, 0.72f}, {0.09f, 1.0f, 0.5f}, 0.05f, 0.05f, chrome);
  Beam(m, {-0.09f, 0.33f, 0.72f}, {-0.09f, 1.0f, 0.5f}, 0.05f, 0.05f, chrome);
  Box(m, {0, 0.42f, 0.05f}, {0.3f, 0.32f, 0.5f}, {70, 70, 78, 255});
  Box(m, {0, 0.62f, 0.22f}, {0.22f, 0.12f, 0.2f}, dark);
  // Tank, seat, tail.
  Box(m, {0, 0.84f, 0.2f}, {0.36f, 0.22f, 0.52f}, paint);
  Box(m, {0, 0.82f, -0.32f}, {0.28f, 0.08f, 0.5f}, black);
  Box(m, {0, 0.88f, -0.68f}, {0.22f, 0.12f, 0.32f}, paint);
  // Tail light and number plate: what the chase camera sees most.
  Box(m, {0, 0.9f, -0.85f}, {0.14f, 0.05f, 0.03f}, {255, 30, 30, 255}, {}, false);
  Box(m, {0, 0.76f, -0.86f}, {0.18f, 0.12f, 0.02f}, {235, 235, 225, 255});
  // Bars and the front.
  Box(m, {0, 1.0f, 0.48f}, {0.68f, 0.05f, 0.05f}, black);
  if (cls == 0) {
    // Open class: a full fairing.
    Box(m, {0, 0.72f, 0.48f}, {0.4f, 0.5f, 0.3f}, paint);
    Box(m, {0, 1.02f, 0.58f}, {0.3f, 0.12f, 0.12f}, {120, 160, 200, 200});
  } else {
    Box(m, {0, 0.9f, 0.62f}, {0.22f, 0.2f, 0.08f}, {240, 240, 210, 255}, {}, false);
  }
  // Pipe: a fat expansion chamber on the two-strokes.
  if (cls == 2)
    Beam(m, {0.12f, 0.3f, 0.3f}, {0.2f, 0.42f, -0.9f}, 0.14f, 0.14f, chrome);
  else
    Beam(m, {0.14f, 0.3f, 0.1f}, {0.22f, 0.45f, -0.95f}, 0.08f, 0.08f, chrome);
  // Mudguard over the front wheel.
  Box(m, {0, 0.7f, 0.74f}, {0.14f, 0.04f, 0.5f}, paint);

  // The race bikes carry their own wheel objects; show models do not.
  if (!HasChildKind(o, "wheel")) {
    for (float z : {0.72f, -0.68f}) {
      Xf w = m;
      w.p = m.Apply({0, 0.33f, z});
      // The axle follows the stretched bike, but the wheel takes the object's own scale, so it
      // stays round when v.size stretches height and length differently. The z values above match
      // the ends of the fork and swingarm and must move with them.
      w.s = xf.s;
      Wheel(w, 0.33f, 0.12f, {30, 30, 30, 255}, {170, 170, 175, 255});
    }
  }
}

// Picks the colours, then looks for a seat: a parent bike first, else a show bike standing at the
// same spot. Without either the rider stands; otherwise the pose is built in the seat's space from
// one smoothed lean angle.
void Renderer::DrawRider(const Xf& xf, const engine::Visual& v, GameObject& o) {
  // Riding suits kept apart from the usual bike paints, so rider and bike read as two.
  static constexpr Color kSuits[] = {{45, 45, 55, 255},  {250, 200, 20, 255}, {40, 170, 90, 255},
                                     {235, 235, 235, 255}, {255, 120, 0, 255}, {130, 60, 190, 255}};
  const int nSuits = static_cast<int>(sizeof(kSuits) / sizeof(kSuits[0]));
  Color suit = kSuits[((v.variant % nSuits) + nSuits) % nSuits];
  Color helmet = Palette(std::int64_t{v.variant} + 4);
  // A chosen colour replaces the suit only; the helmet goes on following the variant.
  if (v.color != kDefaultColor) suit = v.color;
  Color skin{40, 40, 44, 255}, visor{20, 25, 35, 255};
  bool onBike = false;
  Xf seat = xf;
  if (GameObject* p = o.parent())
    if (auto* pv = p->GetComponent<engine::Visual>(); pv && pv->kind == "bike") onBike = true;
  if (!onBike) {
    // A show rider standing where a show bike stands rides it.
    for (GameObject* b : bikes_) {
      // The first bike within 0.5 is taken. Place and turn come from the bike, while the scale
      // stays the rider's own.
      Vec3 bp = b->transform().position();
      if (Vec3::Distance(bp, xf.p) > 0.5f) continue;
      Xf bx = PlaceOf(*b);
      seat.r = bx.r;
      seat.p = bx.Apply({0, 0.55f, -0.1f});
      onBike = true;
      break;
    }
  }

  if (!onBike) {
    // Standing beside nothing: the rider screen's show model.
    Beam(xf, {-0.12f, 0.0f, 0}, {-0.12f, 0.95f, 0}, 0.16f, 0.16f, Mul(suit, 0.7f));
    Beam(xf, {0.12f, 0.0f, 0}, {0.12f, 0.95f, 0}, 0.16f, 0.16f, Mul(suit, 0.7f));
    Box(xf, {0, 1.22f, 0}, {0.42f, 0.6f, 0.24f}, suit);
    Beam(xf, {-0.27f, 1.48f, 0}, {-0.32f, 0.95f, 0.05f}, 0.11f, 0.11f, suit);
    Beam(xf, {0.27f, 1.48f, 0}, {0.32f, 0.95f, 0.05f}, 0.11f, 0.11f, suit);
    Box(xf, {0, 1.7f, 0}, {0.3f, 0.3f, 0.32f}, helmet);
    Box(xf, {0, 1.7f, 0.15f}, {0.24f, 0.12f, 0.04f}, visor);
    Box(xf, {-0.12f, 0.05f, 0.05f}, {0.14f, 0.1f, 0.28f}, skin);
    Box(xf, {0.12f, 0.05f, 0.05f}, {0.14f, 0.1f, 0.28f}, skin);
    return;
  }

  // Pose from the animator: ready, revving, launch, riding, shift pulse, lying down.
  float target = 22;
  float bob = 0;
  if (auto* a = o.GetComponent<engine::Animator>()) {
    // The order counts: SanSang sets the base and Xoc adds to it, the next three replace all of
    // that, and DaSo takes 14 off whatever is left. SanSang with Xoc at 1 gives 44; NamXoe with
    // DaSo gives 66.
    if (a->GetBool("SanSang")) target = 36;
    float xoc = a->GetFloat("Xoc");
    target += 8 * xoc;
    bob = 0.02f * xoc * std::sin(static_cast<float>(realNow_) * 40.0f);
    if (a->GetBool("DeBa")) target = 55;
    if (a->GetBool("QuaSo")) target = 50;
    if (a->GetBool("NamXoe")) target = 80;
    if (a->GetBool("DaSo")) target -= 14;
  }
  // A rider drawn for the first time starts at its target, so it does not swing up from zero. The
  // lean is kept per object between frames.
  float& lean = riderLean_.try_emplace(&o, target).first->second;
  // Closes a share of the gap each frame: at 1/60 s that is 0.233, so going from 22 to 80 the
  // first step reaches about 35.5. The cap at 1 keeps a long frame from overshooting.
  lean += (target - lean) * std::min(1.0f, frameDt_ * 14.0f);
  float rad = lean * 3.14159265f / 180.0f;
  // Stays 0 up to a lean of 55 and reaches 1 at 80; 66 gives 0.44. It slides hips, knees and feet
  // back as the rider goes flat.
  float lying = std::clamp((lean - 55) / 25, 0.0f, 1.0f);

  const Xf& xf2 = seat;
  Vec3 hip{0, 0.33f + bob, -0.18f - 0.08f * lying};
  Vec3 dir{0, std::cos(rad), std::sin(rad)};
  Vec3 shoulder = hip + dir * 0.55f;
  Vec3 head = shoulder + dir * 0.16f + Vec3{0, 0.02f, 0.06f};
  // The box's long side follows the back. The up hint points backwards because straight up would
  // be parallel to an upright back and leave the turn undefined.
  Box(xf2, (hip + shoulder) * 0.5f, {0.38f, 0.2f, 0.58f}, suit, Quat::LookRotation(dir, {0, 0, -1}));
  Box(xf2, head, {0.3f, 0.3f, 0.32f}, helmet);
  Box(xf2, head + Vec3{0, -0.02f, 0.16f}, {0.24f, 0.11f, 0.03f}, visor);
  for (float sx : {-1.0f, 1.0f}) {
    Vec3 sh = shoulder + Vec3{sx * 0.18f, -0.04f, 0};
    // Fixed in the seat's space, so the hands stay put while the shoulders move. On a show bike
    // the seat offset of 0.55 and -0.1 brings them to y = 1.0, z = 0.48, where DrawBike puts the
    // bars.
    Vec3 hand{sx * 0.3f, 0.45f, 0.58f};
    Beam(xf2, sh, hand, 0.09f, 0.09f, suit);
    Vec3 knee{sx * 0.18f, 0.3f + 0.05f * lying, 0.16f - 0.25f * lying};
    Vec3 foot{sx * 0.17f, -0.1f, -0.15f - 0.3f * lying};
    Beam(xf2, hip + Vec3{sx * 0.12f, 0, 0}, knee, 0.13f, 0.13f, Mul(suit, 0.7f));
    Beam(xf2, knee, foot, 0.11f, 0.11f, Mul(suit, 0.7f));
    Box(xf2, foot + Vec3{0, 0, 0.06f}, {0.11f, 0.09f, 0.22f}, skin);
  }
}

}  // namespace sdlfront

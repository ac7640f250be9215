// Draws a scene: the 3D view through the scene's camera (low-poly models built
// here per Visual kind, painter's sort, sun and sky light, haze, soft shadows,
// render-side smoke), then the screen controls, the overlay and the advert,
// all through a Canvas. Reads the scene only; never touches the game's random
// generator or any game state (the camera shake moves the drawn view, not the
// camera object).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/ui.h"
#include "render/canvas.h"
#include "render/font_metrics.h"
#include "render/text_source.h"
#include "render/view.h"

namespace engine {
class Game;
class Scene;
class GameObject;
class Visual;
class ParticleSystem;
}  // namespace engine

namespace render {

struct RiderPose;

// A colour with its RGB channels scaled by `k` (shading), alpha kept.
inline engine::Color Mul(engine::Color c, float k) {
  auto ch = [k](std::uint8_t v) {
    float x = static_cast<float>(v) * k;
    return static_cast<std::uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x);
  };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}
// a blended towards b by t (0..1), alpha included.
inline engine::Color Mix(engine::Color a, engine::Color b, float t) {
  auto m = [t](std::uint8_t x, std::uint8_t y) {
    const float v = static_cast<float>(x) + (static_cast<float>(y) - x) * t;
    // To the nearest, halves away from zero, without a call (a few per face drawn).
    return static_cast<std::uint8_t>(v >= 0 ? static_cast<long>(v + 0.5f) : std::lround(v));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

struct FrameOptions {
  bool overlay = false;          // the immediate overlay (F1)
  double realFrameSeconds = 0;   // shown in the overlay's own line
  // How far the frame lies between the last two ticks, 0..1: moving things
  // are drawn that far from the previous tick's place to the last one's
  // (1, the default, draws the last tick as it is). Needs NoteTick after
  // every tick.
  double tickFraction = 1;
  std::string_view notice;       // a line for the player over the top of the screen; empty: none
};

class Renderer {
 public:
  // Draws through `canvas`, its text from `text` (which outlives the renderer).
  Renderer(std::unique_ptr<Canvas> canvas, TextSource& text);
  ~Renderer();

  // Moves the smoke and the camera's motion on by the game's time since the last call.
  void StepEffects(engine::Game& game);
  // After every tick: keeps where each drawn object (and the camera) was at
  // the tick before and at this one, to draw a frame between the two.
  void NoteTick(engine::Game& game);
  // One w x h frame.
  void Draw(engine::Game& game, int w, int h, const FrameOptions& options);

  // Where the advert's close control sits on a w x h screen of `density`
  // pixels per CSS px.
  static engine::Rect AdvertCloseRect(int w, int h, float density);

  // Scenery's models kept from frame to frame (on) or made afresh every
  // frame (off): the same picture, for a test that compares the two.
  void KeepStillModels(bool on) { stillsOn_ = on; }
  struct StillStats {
    int drawn = 0;   // models drawn from what was kept, the last frame
    int remade = 0;  // models made again because their object changed, since the scene came
  };
  const StillStats& stillStats() const { return stillStats_; }

  // Triangles the last frame's 3D view came to (a polygon of n points is n - 2).
  int lastTriangles() const { return lastTriangles_; }
  bool softwareCanvas() const { return canvas_->software(); }
  // The view the last frame was drawn through (shake included).
  const View& lastView() const { return view_; }
  // Speed (units a second) the drawn view moved at, as the effects saw it.
  float viewSpeed() const { return camSpeed_; }

  // --- used by the model builders (models.cpp, bike_model.cpp, rider_model.cpp) ---
  struct Placement {  // an object's world placement
    engine::Vec3 p{};
    engine::Quat r{};
    engine::Vec3 s{1, 1, 1};
    engine::Vec3 Apply(engine::Vec3 l) const { return p + r * engine::Vec3::Scale(s, l); }
  };
  // Where an object is drawn this frame: between its places at the last two
  // ticks, by the frame's tick fraction.
  Placement DrawnPlacement(const engine::GameObject& o) const;
  // Drawn in this order; kReflect and kSolid are sorted far to near, the rest
  // keep the order they were made in.
  enum Layer : std::uint8_t { kGround = 0, kStrip, kPaint, kDecal, kReflect, kShadow, kSolid };

  // A face in world space; the normal is turned away from `inside`.
  void Face(const engine::Vec3* w, int n, engine::Vec3 inside, engine::Color c,
            Layer layer = kSolid, bool cull = true, bool lit = true, float depthBias = 0);
  // A face with a known world normal (flat paint on the road).
  void FaceWithNormal(const engine::Vec3* w, int n, engine::Vec3 normal, engine::Color c,
                      Layer layer, bool cull, bool lit, float depthBias = 0,
                      const TextImage* image = nullptr, const engine::Vec2* uv = nullptr);
  // Shapes in an object's local space.
  void Box(const Placement& xf, engine::Vec3 center, engine::Vec3 size, engine::Color c,
           engine::Quat localRot = {}, bool lit = true);
  void Beam(const Placement& xf, engine::Vec3 a, engine::Vec3 b, float w, float h, engine::Color c);
  void Cone(const Placement& xf, engine::Vec3 base, float radius, float height, int sides,
            engine::Color c);
  // A tapered tube from a (radius ra) to b (radius rb), capped, `sides` round.
  void Tube(const Placement& xf, engine::Vec3 a, engine::Vec3 b, float ra, float rb, int sides,
            engine::Color c, bool caps = true);
  // An ellipsoid of radii r round `center`, `rot` turning its axes.
  void Ball(const Placement& xf, engine::Vec3 center, engine::Vec3 r, engine::Color c,
            engine::Quat rot = {}, int slices = 10, int stacks = 6);
  // A side profile (points (z, y), convex) extruded across x: half width hw,
  // or hws[i] at each point.
  void Slab(const Placement& xf, const engine::Vec2* zy, int n, float hw, engine::Color c,
            float x = 0, const float* hws = nullptr);
  // A flat disc at `center` facing along the local `axis`, radius r.
  void Disc(const Placement& xf, engine::Vec3 center, float r, engine::Color c, engine::Vec3 axis,
            float depthBias = 0, int sides = 0, bool lit = true);
  // A curved strip round the local x axis through `center` (mudguards): angles
  // in degrees from +z towards +y, hw half width across x.
  void Band(const Placement& xf, engine::Vec3 center, float r, float a0, float a1, float hw,
            engine::Color c, int segments);
  // Camera-facing soft blob at a world point (glows, smoke).
  void Glow(engine::Vec3 world, float radius, engine::Color c, Soft profile = Soft::kGlow,
            float depthBias = 0);
  // A soft blob lying on a plane: centre and two world half-axes.
  void GroundBlob(engine::Vec3 centre, engine::Vec3 ax, engine::Vec3 ay, engine::Color c,
                  Soft profile, Layer layer = kShadow);
  // A text quad on a local rectangle facing local -z (or +z when `back`).
  void TextQuad(const Placement& xf, engine::Vec3 center, float w, float h, std::string_view text,
                engine::Color c, bool back);

  // Sideways light on riders' silhouettes, so they read against a dark strip.
  void SetRim(float strength, engine::Color colour) {
    rim_ = strength;
    rimColour_ = colour;
  }
  // While on, shapes draw only their far faces, flat in `colour`: drawn a
  // little larger behind a part, they outline it.
  void SetHull(bool on, engine::Color colour = {}) {
    hull_ = on;
    hullColour_ = colour;
  }

  // How many sides a round part of world radius r at `where` needs to look round.
  int SidesFor(engine::Vec3 where, float r, int lo, int hi) const;

 private:
  enum Kind : std::uint8_t { kFill, kImage, kSoft };
  struct Item {
    float depth;
    std::uint32_t first;  // into pts_
    std::uint16_t count;
    Layer layer;
    Kind kind;
    Soft soft;
    engine::Color color;
    std::uint32_t image;  // a text image: into images_, its texture coordinates into uvs_
  };
  struct ImageRef {
    TextImage image;
    std::uint32_t uvFirst;
  };
  // A point in camera space with its texture coordinates; plain floats, so a
  // face's scratch room is not zeroed for every face.
  struct ViewVertex {
    float x, y, z, u, v;
  };
  // A face whose world normal and centroid are known: culled, lit, hazed and
  // handed to Emit.
  void Place(const engine::Vec3* w, int n, engine::Vec3 normal, engine::Vec3 centroid,
             engine::Color c, Layer layer, bool cull, bool lit, float depthBias,
             const TextImage* image, const engine::Vec2* uv);
  void Emit(const ViewVertex* in, int n, bool allFront, engine::Color c, Layer layer,
            float depthBias, const TextImage* image);
  void PushBlob(engine::Vec2 c, engine::Vec2 ax, engine::Vec2 ay, float depth, engine::Color col,
                Soft profile, Layer layer);
  void Draw3D(engine::Game& game, int w, int h);
  void DrawSky(int w, int h, engine::Color farGround);
  void DrawObject(engine::GameObject& o, const engine::Visual& v, bool shown, double t);
  // Scenery (trees, buildings, stands, boards, the ground): its model, made
  // the same every frame, kept in world space after its first frame; what
  // depends on the view (windows near the camera, shadows, text) is drawn
  // afresh.
  enum SceneryPart { kSceneryModel, kSceneryNear, kSceneryExtras };
  static bool IsScenery(std::string_view kind);
  void Scenery(const engine::GameObject& o, const engine::Visual& v, const Placement& xf,
               SceneryPart part);
  struct StillModel;
  const StillModel* StillOf(const engine::GameObject& o, const engine::Visual& v,
                            const Placement& xf);
  void DrawStill(const StillModel& m, bool near);
  // While a still model is made: a face kept instead of placed.
  void KeepStill(const engine::Vec3* w, int n, engine::Vec3 raw, engine::Vec3 normal,
                 engine::Vec3 centroid, engine::Color c, Layer layer, bool cull, bool lit,
                 float depthBias, bool tested);
  void DrawShowroom(const Placement& xf, const engine::Visual& v);
  void DrawBike(const Placement& xf, const engine::Visual& v, engine::GameObject& o);
  void DrawWheel(const Placement& axle, float radius, float width, int cls, engine::Color paint,
                 float spinDeg, bool blurred = false, bool front = true, int variant = 0);
  void RearLights(const Placement& m, engine::Vec3 at, float halfWidth, float r);
  void Plate(const Placement& m, engine::Vec3 at, int variant, float size = 1);
  void SideText(const Placement& m, engine::Vec3 at, float w, float h, const char* text,
                engine::Color c, float side);
  void DrawRider(const Placement& xf, const engine::Visual& v, engine::GameObject& o);
  void DrawRiderBody(const Placement& frame, const RiderPose& pose, engine::Color suit,
                     engine::Color second, engine::Color trim, engine::Color helmet);
  // A soft shadow on the ground round `at`, `len` along `fwd` and `wid` across.
  void ShadowUnder(engine::Vec3 at, engine::Vec3 fwd, float len, float wid, float height);
  void DrawStrip(const Placement& xf, const engine::Visual& v);
  void DrawLamp(const Placement& xf, const engine::Visual& v, bool lit);
  void DrawReflections(engine::Scene& scene);
  void DrawStreaks(engine::Scene& scene);
  void DrawParticles();
  void DrawSpeedLines(int w, int h);
  void Flush();
  void DrawUi(engine::Scene& scene, int w, int h, double now);
  void DrawAdvert(engine::Game& game, int w, int h);
  void DrawOverlay(engine::Game& game, int w, int h, const FrameOptions& options);
  void DrawNotice(std::string_view text, int w, int h);
  engine::Color Fog(engine::Color c, float dist) const;
  engine::Color Shade(engine::Color c, engine::Vec3 normal, engine::Vec3 at) const;
  void SyncScene(engine::Game& game);

  // 2D helpers (pixels).
  void FillRect(engine::Rect r, engine::Color c);
  void FillRound(engine::Rect r, float radius, engine::Color c);
  void FillEllipse(engine::Rect r, engine::Color c, const engine::Rect* hole = nullptr);
  void Outline(engine::Rect r, float t, engine::Color c);

 public:
  // Text laid out in `r` at `px` (shrunk to fit when `fit`), drawn `scale`
  // times its size about its own middle.
  void DrawText(std::string_view text, engine::Rect r, float px, engine::Color c,
                engine::TextAlign align, bool bold, bool fit = true, float scale = 1);

 private:
  TextSource* text_;
  FontMetrics metrics_;
  std::unique_ptr<Canvas> canvas_;
  View view_{};
  engine::Color sky_{120, 170, 230, 255};
  engine::Color horizon_{200, 210, 225, 255};
  engine::Vec3 sun_{0, 1, 0};  // towards the sun
  bool showroom_ = false;      // the scene has a showroom floor
  float floorY_ = 0;
  engine::Color floorColour_{};
  float rim_ = 0;
  engine::Color rimColour_{255, 255, 255, 255};
  bool hull_ = false;
  engine::Color hullColour_{};
  bool mirror_ = false;  // drawing reflections: world y mirrored in the floor
  float opacity_ = 1;    // the object being drawn is see-through below 1 (a ghost)
  engine::Color SeenThrough(engine::Color c) const {
    if (opacity_ < 1) c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(c.a) * opacity_));
    return c;
  }
  std::vector<engine::Vec2> pts_, uvs_;
  std::vector<Item> items_;
  std::vector<ImageRef> images_;
  // A face seen in the showroom's floor, mirrored (made once: zeroing room
  // for a face on every face cost more than the face).
  std::array<engine::Vec3, Canvas::kMaxPoints / 2> mirrored_{};
  std::vector<std::uint64_t> keys_, spareKeys_;
  std::vector<engine::GameObject*> bikes_;   // shown bike models this frame
  std::vector<engine::GameObject*> riders_;  // shown rider models this frame
  int lastTriangles_ = 0;

  // Render-side state, dropped when the scene changes.
  const engine::Scene* scene_ = nullptr;
  int sceneLoads_ = -1;
  double lastEffectsTime_ = 0;
  double lastDrawReal_ = -1;
  float frameDt_ = 1.0f / 60;
  // The camera's own motion, for streaks and the shake.
  engine::Vec3 camLast_{};
  bool camKnown_ = false;
  float camSpeed_ = 0;
  float camTravel_ = 0;
  struct Particle {
    engine::Vec3 p, v;
    float age, life, size;
    engine::Color c;
  };
  struct Emitter {
    const engine::ParticleSystem* system = nullptr;
    std::array<Particle, 48> parts;
    int count = 0;
    float carry = 0;
    std::uint32_t rng = 1;
    engine::Vec3 last{};
    bool hasLast = false;
    unsigned seen = 0;  // the last effects step that found its emitter
  };
  unsigned effectsStep_ = 0;
  static void AgeSmoke(Emitter& e, float dt);
  std::vector<Emitter> emitters_;  // in the order they first emitted
  unsigned emittersMade_ = 0;
  struct RiderAnim {
    float lean, feet, lying;
  };
  std::unordered_map<const engine::GameObject*, RiderAnim> riderAnim_;
  struct BikeMotion {
    engine::Vec3 last;
    float speed = 0;
    float moving = -1;  // seconds since it pulled away from standing, -1 standing
    Emitter tyre;       // the rear tyre's smoke at the launch
  };
  std::unordered_map<const engine::GameObject*, BikeMotion> bikeMotion_;
  struct Appear {
    unsigned activations = 0;
    double since = -10;
  };
  std::unordered_map<const engine::GameObject*, Appear> appear_;
  double realNow_ = 0;
  // Each drawn object's world place at the tick before the last and at the
  // last, and the frame's fraction between them.
  struct TickPlaces {
    engine::Vec3 p0, p1;
    engine::Quat r0, r1;
  };
  std::unordered_map<const engine::GameObject*, TickPlaces> tickPlaces_;
  // Still models: a face as Face or FaceWithNormal would place it.
  struct StillFace {
    engine::Vec3 raw, normal, centroid;  // raw: Face's own (not unit) normal, for its early cull
    engine::Color color;
    std::uint32_t first;  // into stillPoints_
    std::uint8_t count;
    Layer layer;
    bool cull, lit, tested;  // tested: made by Face, which culls before placing
    float depthBias;
  };
  struct StillModel {
    Placement xf;  // what it was made from
    engine::Vec3 size;
    engine::Color color;
    std::uint32_t key = 0;  // the name or label its model reads, hashed
    std::uint32_t first = 0, model = 0, near = 0;  // faces: the model's, then the near ones
    std::uint8_t changes = 0;  // made again this often: past a few it moves, drawn afresh
    bool made = false;
  };
  // A slot for every scenery object, made when the scene changes; the faces'
  // room is reserved once, so making a model allocates nothing.
  std::unordered_map<const engine::GameObject*, StillModel> stills_;
  std::vector<StillFace> stillFaces_;
  std::vector<engine::Vec3> stillPoints_;
  bool keeping_ = false;      // making a still model
  bool keptTooMany_ = false;  // its faces did not fit the room
  bool stillsOn_ = true;
  StillStats stillStats_;
  float tickFraction_ = 1;
};

}  // namespace render

// Draws a scene with an SDL renderer: the 3D view through the scene's camera
// (low-poly models built here per Visual kind, painter's sort, flat shading),
// render-side smoke, then the screen controls, the overlay and the advert.
// Reads the scene only; never touches the game's random generator.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/ui.h"
#include "platform/sdl/view.h"

namespace engine {
class Game;
class Scene;
class GameObject;
class Visual;
class ParticleSystem;
}  // namespace engine

namespace sdlfront {

class TextCache;

// A colour with its RGB channels scaled by `k` (shading), alpha kept.
inline engine::Color Mul(engine::Color c, float k) {
  auto ch = [k](std::uint8_t v) {
    float x = static_cast<float>(v) * k;
    return static_cast<std::uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x);
  };
  return {ch(c.r), ch(c.g), ch(c.b), c.a};
}

struct FrameOptions {
  bool overlay = false;          // the immediate overlay (F1)
  double realFrameSeconds = 0;   // shown in the overlay's own line
};

class Renderer {
 public:
  Renderer(SDL_Renderer* renderer, TextCache& text);

  // Moves the smoke on by the game's scaled time since the last call.
  void StepEffects(engine::Game& game);
  void Draw(engine::Game& game, const FrameOptions& options);

  // Where the advert's close control sits on a w x h screen.
  static engine::Rect AdvertCloseRect(int w, int h);

  int lastTriangles() const { return lastTriangles_; }

  // --- used by the model builders (renderer.cpp, models.cpp) ---------------
  struct Xf {  // an object's world placement
    engine::Vec3 p{};
    engine::Quat r{};
    engine::Vec3 s{1, 1, 1};
    engine::Vec3 Apply(engine::Vec3 l) const { return p + r * engine::Vec3::Scale(s, l); }
  };
  enum Layer : std::uint8_t { kGround = 0, kStrip = 1, kPaint = 2, kSolid = 3 };
  // A face in world space; the normal is turned away from `inside`.
  void Face(const engine::Vec3* w, int n, engine::Vec3 inside, engine::Color c, Layer layer = kSolid,
            bool cull = true, bool lit = true, float depthBias = 0);
  // A face with a known world normal (flat paint on the road).
  void FaceN(const engine::Vec3* w, int n, engine::Vec3 normal, engine::Color c, Layer layer,
             bool cull, bool lit, float depthBias = 0, SDL_Texture* tex = nullptr,
             const engine::Vec2* uv = nullptr);
  // Shapes in an object's local space.
  void Box(const Xf& xf, engine::Vec3 center, engine::Vec3 size, engine::Color c,
           engine::Quat localRot = {}, bool lit = true);
  void Beam(const Xf& xf, engine::Vec3 a, engine::Vec3 b, float w, float h, engine::Color c);
  void Cone(const Xf& xf, engine::Vec3 base, float radius, float height, int sides,
            engine::Color c);
  void Wheel(const Xf& xf, float radius, float width, engine::Color tyre, engine::Color rim);
  // Camera-facing disc at a world point.
  void Glow(engine::Vec3 world, float radius, engine::Color c, float depthBias = 0);
  // A text quad on a local rectangle facing local -z (or +z when `back`).
  void TextQuad(const Xf& xf, engine::Vec3 center, float w, float h, std::string_view text,
                engine::Color c, bool back);

 private:
  struct CamV {
    engine::Vec3 p;
    float u, v;
  };
  struct Item {
    float depth;
    std::uint32_t first;  // into verts_
    std::uint16_t count;
    Layer layer;
    bool blend;  // translucent: drawn with blending, the rest without (faster)
    SDL_Texture* tex;
  };
  void Emit(CamV* in, int n, SDL_Color c, Layer layer, float depthBias, SDL_Texture* tex);
  void Draw3D(engine::Game& game, int w, int h);
  void DrawObject(engine::GameObject& o, const engine::Visual& v, bool shown, double t);
  void DrawBike(const Xf& xf, const engine::Visual& v, engine::GameObject& o);
  void DrawRider(const Xf& xf, const engine::Visual& v, engine::GameObject& o);
  void DrawParticles();
  void Flush();
  void DrawUi(engine::Scene& scene, int w, int h, double now);
  void DrawAdvert(engine::Game& game, int w, int h);
  void DrawOverlay(engine::Game& game, int w, int h, const FrameOptions& options);
  engine::Color Fog(engine::Color c, float dist) const;
  void SyncScene(engine::Game& game);

  // 2D helpers (pixels).
  void FillRect(engine::Rect r, engine::Color c);
  void FillRound(engine::Rect r, float radius, engine::Color c);
  void FillEllipse(engine::Rect r, engine::Color c);
  void Outline(engine::Rect r, float t, engine::Color c);

 public:
  void DrawText(std::string_view text, engine::Rect r, float px, engine::Color c,
                engine::TextAlign align, bool bold, bool fit = true);

 private:
  SDL_Renderer* sdl_;
  TextCache* text_;
  View view_{};
  engine::Color sky_{120, 170, 230, 255};
  std::vector<SDL_Vertex> verts_;
  std::vector<Item> items_;
  std::vector<SDL_Vertex> batch_;
  std::vector<engine::GameObject*> bikes_;  // shown bike models this frame
  int lastTriangles_ = 0;

  // Render-side state, dropped when the scene changes.
  const engine::Scene* scene_ = nullptr;
  int sceneLoads_ = -1;
  double lastEffectsTime_ = 0;
  double lastDrawReal_ = -1;
  float frameDt_ = 1.0f / 60;
  struct Particle {
    engine::Vec3 p, v;
    float age, life, size;
    engine::Color c;
  };
  struct Emitter {
    std::array<Particle, 128> parts;
    int count = 0;
    float carry = 0;
    std::uint32_t rng = 1;
    engine::Vec3 last{};
    bool hasLast = false;
  };
  std::unordered_map<const engine::ParticleSystem*, Emitter> emitters_;
  std::unordered_map<const engine::GameObject*, float> riderLean_;
  struct Appear {
    unsigned activations = 0;
    double since = -10;
  };
  std::unordered_map<const engine::GameObject*, Appear> appear_;
  double realNow_ = 0;
};

}  // namespace sdlfront

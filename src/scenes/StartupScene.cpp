/*
 * Builds the title scene as a tree of objects: a roadside set with bike, rider and start tree, a
 * camera, and a canvas with the title and loading bar. Three small components then animate it,
 * each adding up its own elapsed time from deltaTime, so they run side by side without calling one
 * another. They reach the objects they move through plain pointers that BuildStartupScene fills
 * in, and a part whose pointer stays null is skipped. None of the three changes the scene; each
 * holds its final state once its time is up.
 */
#include "scenes/StartupScene.h"

#include <algorithm>

#include "data/Keys.h"
#include "engine/animator.h"
#include "engine/component.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "presentation/Character.h"
#include "scenes/BikeLooks.h"
#include "scenes/SceneKit.h"
#include "startup/KhoiTaoQuangCao.h"

namespace {

using engine::GameObject;

// Paces the camera swing as well as the bar. TitleTree keeps its own steps, and the last of them,
// 3.45 s, has to stay below this for the green to show before the bar is full.
constexpr float kSplashSeconds = 4.5f;  // matches the move to the menu

// Fills the loading bar over the splash time.
class SplashBar : public engine::Component {
 public:
  GameObject* fill = nullptr;
  void Update() override {
    elapsed_ += time().deltaTime();
    // The cap holds the bar at full width if the scene outlasts the splash. Halfway, at 2.25 s,
    // the scale is 0.5 and the 900 unit bar shows 450.
    if (fill) fill->transform().localScale.x = std::min(1.0f, elapsed_ / kSplashSeconds);
  }

 private:
  float elapsed_ = 0;
};

// The title shot: the camera swings slowly round the bike on the line,
// always looking at it, over the start-up's seconds.
class TitleShot : public engine::Component {
 public:
  GameObject* target = nullptr;
  float fromDeg = 14, toDeg = 44, radius = 5.2f, height = 0.9f;
  // Takes the opening pose with elapsed_ still 0, so the shot does not depend on a first Update to
  // be framed.
  void Start() override { Place(); }
  void Update() override {
    elapsed_ += time().deltaTime();
    Place();
  }

 private:
  void Place() {
    if (!target) return;
    const float k = std::min(1.0f, elapsed_ / kSplashSeconds);
    // Smoothstep: the swing starts and ends with no speed. At k = 0.25 it gives 0.156, so the
    // angle is about 18.7 degrees rather than the 21.5 of a steady turn.
    const float ease = k * k * (3 - 2 * k);
    const float a = (fromDeg + (toDeg - fromDeg) * ease) * 3.14159265f / 180.0f;
    const engine::Vec3 at = target->transform().position();
    // At 0 degrees the camera stands on the target's +z side, and a growing angle carries it
    // towards +x. The radius is measured along the ground and the height is added to the target's
    // own. LookAt has to follow, since the direction depends on the new position.
    transform().SetPosition(at + engine::Vec3{std::sin(a) * radius, height, std::cos(a) * radius});
    transform().LookAt(target->transform());
  }
  float elapsed_ = 0;
};

// The start tree counts down with the loading: the ambers light one by
// one, then the green.
class TitleTree : public engine::Component {
 public:
  GameObject* lamps[4] = {};  // amber top to bottom, then green
  void Update() override {
    elapsed_ += time().deltaTime();
    // The lamps come on at 0.9, 1.75, 2.6 and 3.45 s. Each test stays true afterwards, so the
    // ambers are still lit when the green joins them.
    for (int i = 0; i < 4; ++i)
      if (lamps[i]) lamps[i]->SetActive(elapsed_ >= 0.9f + 0.85f * static_cast<float>(i));
  }

 private:
  float elapsed_ = 0;
};

engine::RectTransform& Rect(GameObject& o, engine::Vec2 anchor, engine::Vec2 offset,
                            engine::Vec2 size) {
  // One value serves as anchor and pivot, so an element's edge lines up with the same edge of its
  // parent. With y growing downwards, {0.5, 1} and an offset of -40 put the bottom edge 40 units
  // above the parent's.
  auto& r = o.AddComponent<engine::RectTransform>();
  r.anchor = anchor;
  r.pivot = anchor;
  r.offset = offset;
  r.size = size;
  return r;
}

}  // namespace

void BuildStartupScene(engine::Scene& s) {
  GameObject& ads = s.CreateObject("KhoiTaoQuangCao");
  ads.AddComponent<KhoiTaoQuangCao>().AppID = "dragbike-local-app";

  // The title scene: the player's bike on the line at dusk, revving under
  // the start tree, the strip running away to the sun.
  using scene_kit::Look;
  using scene_kit::Obj;
  Look(Obj(s, "TitleGround", nullptr, {0, -0.05f, 150}), "ground", {70, 104, 58, 255},
       {400, 0.1f, 400});
  Look(Obj(s, "TitleStrip", nullptr, {0, 0, 150}), "strip", {52, 54, 60, 255}, {9.8f, 0.02f, 400});
  Look(Obj(s, "TitleLine", nullptr, {0, 0, 0.6f}), "line", {245, 245, 245, 255},
       {9.8f, 0.02f, 0.3f})
      .variant = 1;
  for (int i = 0; i < 14; ++i)
    for (float side : {-1.0f, 1.0f})
      Look(Obj(s, "TitleTreeRow", nullptr, {side * 9.0f, 0, -20 + 18.0f * static_cast<float>(i)}),
           "tree", {60, 130, 60, 255}, {2.5f, 6.0f, 2.5f});
  Look(Obj(s, "TitleStand", nullptr, {-14, 1.5f, -8}), "stand", {120, 120, 140, 255}, {24, 3, 6});

  GameObject& tree = Obj(s, "TitleStartTree", nullptr, {0, 0, 1.6f});
  Look(tree, "tree_post", {30, 30, 34, 255}, {0.3f, 3.2f, 0.3f});
  auto& countdown = tree.AddComponent<TitleTree>();
  const engine::Color lampColors[4] = {
      {255, 190, 0, 255}, {255, 190, 0, 255}, {255, 190, 0, 255}, {40, 255, 60, 255}};
  for (int i = 0; i < 4; ++i) {
    // Heights run 2.45, 1.9, 1.35 and 0.8, so index 3, the green, is the lowest. The order must
    // match lampColors and TitleTree's timing.
    GameObject& lamp = Obj(s, "TitleLamp", &tree, {0, 2.45f - 0.55f * static_cast<float>(i), 0});
    Look(lamp, "lamp", lampColors[i], {0.4f, 0.4f, 0.2f});
    lamp.SetActive(false);
    countdown.lamps[i] = &lamp;
  }

  // The bike the player has picked (the garage's first on a first start).
  engine::SettingsStore& store = s.game().store();
  // The stored class picks the key below and also the bike's shade, so a value outside 0 to 2 is
  // pulled into range before either use.
  const int he = std::clamp(store.GetInt(Keys::HePlayer), 0, 2);
  const char* bikeKey = Keys::XeDangChonOf(he);
  GameObject& bike = Obj(s, "TitleBike", nullptr, {2.2f, 0, 0});
  engine::Visual& look = Look(bike, "bike", {200, 200, 200, 255}, {0.8f, 1.2f, 2.0f});
  look.shade = he;
  // A class without a key, or a negative stored number, falls back to variant 0. There is no upper
  // limit here.
  look.variant = bikeKey ? std::max(0, store.GetInt(bikeKey)) : 0;
  bike_looks::Shape(look);
  GameObject& rider = Obj(s, "TitleRider", &bike, {0, 0.55f, -0.1f});
  Look(rider, "rider").variant = std::max(0, store.GetInt(Keys::CharDangChon));
  auto& pose = Character::DeclareParameters(rider.AddComponent<engine::Animator>());
  pose.SetBool("SanSang", true);
  pose.SetFloat("Xoc", 1);
  GameObject& pipe = Obj(s, "TitleExhaust", &bike, {0.22f, 0.45f, -0.98f});
  pipe.transform().localRotation = engine::Quat::Euler(-10, 180, 0);
  auto& smoke = pipe.AddComponent<engine::ParticleSystem>();
  smoke.startSize = 0.9f;
  smoke.rate = 10;
  smoke.lifetime = 1.2f;
  smoke.speed = 1.5f;
  smoke.startColor = {200, 200, 205, 110};
  // A point 0.8 above the bike's origin for the camera to look at; aiming at the bike itself would
  // centre the shot on its origin.
  GameObject& aim = Obj(s, "TitleAim", &bike, {0, 0.8f, 0.1f});

  GameObject& camera = s.CreateObject("SplashCamera");
  // Only a starting value: TitleShot::Place overwrites it as soon as the component starts.
  camera.transform().localPosition = {6, 1.2f, 3};
  auto& cam = camera.AddComponent<engine::Camera>();
  cam.background = {236, 150, 96, 255};  // a low sun's sky
  cam.fieldOfView = 42;
  camera.AddComponent<TitleShot>().target = &aim;

  GameObject& canvas = s.CreateObject("Canvas");
  canvas.AddComponent<engine::RectTransform>().stretch = true;
  // A darker copy of the title, 6 units right and down. Its text and font size are set separately,
  // so a change to one must be made to both.
  GameObject& shadow = s.CreateObject("splash_title_shadow", &canvas);
  Rect(shadow, {0.5f, 0}, {6, 66}, {1200, 200});
  auto& ts = shadow.AddComponent<engine::Text>();
  ts.text = "DRAG BIKE";
  ts.fontSize = 150;
  ts.bold = true;
  ts.color = {20, 16, 24, 170};
  GameObject& title = s.CreateObject("splash_title", &canvas);
  Rect(title, {0.5f, 0}, {0, 60}, {1200, 200});
  auto& t = title.AddComponent<engine::Text>();
  t.text = "DRAG BIKE";
  t.fontSize = 150;
  t.bold = true;
  t.color = {255, 215, 40, 255};
  GameObject& caption = s.CreateObject("splash_loading", &canvas);
  Rect(caption, {0.5f, 1}, {0, -80}, {600, 50});
  auto& c = caption.AddComponent<engine::Text>();
  c.text = "LOADING";
  c.fontSize = 34;
  c.color = {240, 240, 245, 255};

  GameObject& track = s.CreateObject("loading_track", &canvas);
  Rect(track, {0.5f, 1}, {0, -40}, {900, 14});
  track.AddComponent<engine::Image>().color = {40, 48, 66, 255};
  GameObject& fill = s.CreateObject("loading_bar", &track);
  auto& fr = fill.AddComponent<engine::RectTransform>();
  fr.anchor = {0, 0.5f};
  fr.pivot = {0, 0.5f};  // grows from the left
  fr.size = {900, 14};
  fill.AddComponent<engine::Image>().color = {255, 215, 40, 255};
  // Starts empty. SplashBar sits on the track and scales this child, so the track keeps its full
  // width.
  fill.transform().localScale.x = 0;
  track.AddComponent<SplashBar>().fill = &fill;
}

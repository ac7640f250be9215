/*
 * Puts together the splash: an object for the adverts, a camera, and a canvas with title, caption
 * and loading bar. The bar runs on elapsed time alone; it measures no loading and starts no scene
 * change, so its duration has to be kept in step with the move to the menu by hand.
 */
#include "scenes/StartupScene.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "engine/visual.h"
#include "startup/KhoiTaoQuangCao.h"

namespace {

using engine::GameObject;

constexpr float kSplashSeconds = 4.5f;  // matches the move to the menu

// Fills the loading bar over the splash time.
class SplashBar : public engine::Component {
 public:
  GameObject* fill = nullptr;
  void Update() override {
    // Frame times add up from zero: after 2.25 s the bar is at half its width, and from 4.5 s on
    // the minimum holds it at 1, however long the splash stays.
    elapsed_ += time().deltaTime();
    if (fill) fill->transform().localScale.x = std::min(1.0f, elapsed_ / kSplashSeconds);
  }

 private:
  float elapsed_ = 0;
};

// The anchor serves as pivot too, so {0.5, 0.5} centres an object on its parent before the offset
// moves it.
engine::RectTransform& Rect(GameObject& o, engine::Vec2 anchor, engine::Vec2 offset,
                            engine::Vec2 size) {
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

  GameObject& camera = s.CreateObject("SplashCamera");
  camera.transform().localPosition = {0, 1.5f, -6};
  camera.AddComponent<engine::Camera>().background = {10, 12, 20, 255};

  GameObject& canvas = s.CreateObject("Canvas");
  canvas.AddComponent<engine::RectTransform>().stretch = true;
  GameObject& title = s.CreateObject("splash_title", &canvas);
  Rect(title, {0.5f, 0.5f}, {0, -120}, {1200, 200});
  auto& t = title.AddComponent<engine::Text>();
  t.text = "DRAG BIKE";
  t.fontSize = 160;
  t.bold = true;
  t.color = {255, 215, 40, 255};
  GameObject& caption = s.CreateObject("splash_loading", &canvas);
  Rect(caption, {0.5f, 0.5f}, {0, 80}, {600, 60});
  auto& c = caption.AddComponent<engine::Text>();
  c.text = "LOADING";
  c.fontSize = 40;
  c.color = {180, 190, 210, 255};

  GameObject& track = s.CreateObject("loading_track", &canvas);
  Rect(track, {0.5f, 0.5f}, {0, 170}, {900, 36});
  track.AddComponent<engine::Image>().color = {40, 48, 66, 255};
  GameObject& fill = s.CreateObject("loading_bar", &track);
  auto& fr = fill.AddComponent<engine::RectTransform>();
  fr.anchor = {0, 0.5f};
  fr.pivot = {0, 0.5f};  // grows from the left
  // The same size as the track, so a scale of 1 covers it exactly.
  fr.size = {900, 36};
  fill.AddComponent<engine::Image>().color = {255, 215, 40, 255};
  // Without this the bar would stand full until the first Update sets its scale.
  fill.transform().localScale.x = 0;
  track.AddComponent<SplashBar>().fill = &fill;
}

// Small builders the scene files share: objects, their looks and screen
// rectangles and labels.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/visual.h"

namespace scene_kit {

inline engine::GameObject& Obj(engine::Scene& s, const char* name, engine::GameObject* parent,
                               engine::Vec3 pos = {}) {
  engine::GameObject& o = s.CreateObject(name, parent);
  o.transform().localPosition = pos;
  return o;
}

inline engine::Visual& Look(engine::GameObject& o, const char* kind,
                            engine::Color color = {200, 200, 200, 255},
                            engine::Vec3 size = {1, 1, 1}) {
  auto& v = o.AddComponent<engine::Visual>();
  v.kind = kind;
  v.color = color;
  v.size = size;
  return v;
}

inline engine::RectTransform& Rect(engine::GameObject& o, engine::Vec2 anchor, engine::Vec2 pivot,
                                   engine::Vec2 offset, engine::Vec2 size) {
  auto& r = o.AddComponent<engine::RectTransform>();
  r.anchor = anchor;
  r.pivot = pivot;
  r.offset = offset;
  r.size = size;
  return r;
}

inline engine::Text& Label(engine::GameObject& o, std::string text, float size, engine::Color color,
                           bool bold, engine::TextAlign align = engine::TextAlign::Center) {
  auto& t = o.AddComponent<engine::Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.color = color;
  t.bold = bold;
  t.align = align;
  return t;
}

// Bike names as the garage shows them ("Open 5", "Two-Stroke 3"): the class's
// show name and the bike's number counting from 1.
inline constexpr const char* kBikeClassNames[4] = {"Open", "Original", "Two-Stroke", "Two-Valve"};
inline std::string BikeShowName(int he, int index) {
  if (he < 0 || he > 3) return {};
  return std::string(kBikeClassNames[he]) + " " + std::to_string(index + 1);
}

// The sound setting on a screen: a SOUND toggle (lit when on) and a volume
// slider, in a row of 640 x 100 reference units placed by its pivot at
// `anchor` + `offset`. The front end finds them by name ("sound_on",
// "sound_volume"), sets them from its own preferences and keeps what the
// player changes; the game itself never reads them.
inline engine::GameObject& SoundControls(engine::Scene& s, engine::GameObject* parent,
                                         engine::Vec2 anchor, engine::Vec2 pivot,
                                         engine::Vec2 offset) {
  engine::GameObject& row = Obj(s, "sound_settings", parent);
  Rect(row, anchor, pivot, offset, {640, 100});
  engine::GameObject& on = Obj(s, "sound_on", &row);
  Rect(on, {0, 0.5f}, {0, 0.5f}, {0, 0}, {220, 100});
  auto& img = on.AddComponent<engine::Image>();
  img.color = {30, 80, 120, 230};
  img.sprite = "panel";
  Label(on, "SOUND", 32, {255, 255, 255, 255}, true);
  on.AddComponent<engine::Toggle>().SetIsOnWithoutNotify(true);
  engine::GameObject& volume = Obj(s, "sound_volume", &row);
  // As tall as a finger; the track is drawn thinner inside it.
  Rect(volume, {1, 0.5f}, {1, 0.5f}, {0, 0}, {390, 100});
  auto& bar = volume.AddComponent<engine::Image>();
  bar.color = {15, 20, 30, 200};
  bar.sprite = "slider";
  volume.AddComponent<engine::Slider>().SetValueWithoutNotify(1);
  return row;
}

}  // namespace scene_kit

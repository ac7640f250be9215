/*
 * Builds the menu's widgets as scene objects, each builder returning a reference to what it made
 * so the caller can go on adjusting it. Text, buttons, toggles and bars share one path: create the
 * object under its parent, place it with one vector as both anchor and pivot, then add the
 * components. Nothing is kept here between calls; the objects live in the scene passed in.
 */
#include "scenes/menu/MenuKit.h"

#include <algorithm>
#include <utility>

#include "scenes/BikeLooks.h"

namespace menu_kit {

GameObject& Screen(Scene& s, const char* name, GameObject* canvas) {
  GameObject& o = s.CreateObject(name, canvas);
  o.AddComponent<engine::RectTransform>().stretch = true;
  return o;
}

engine::Text& Label(GameObject& o, std::string text, float size, Color c, engine::TextAlign align) {
  return scene_kit::Label(o, std::move(text), size, c, false, align);
}

GameObject& TextAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                   Vec2 size, std::string text, float font, Color c) {
  GameObject& o = s.CreateObject(name, parent);
  Rect(o, anchor, anchor, offset, size);
  Label(o, std::move(text), font, c);
  return o;
}

engine::Button& ButtonAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                         Vec2 size, const char* caption, std::function<void()> onTap) {
  GameObject& o = s.CreateObject(name, parent);
  Rect(o, anchor, anchor, offset, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = kButton;
  img.sprite = "panel";
  // The caption takes 40% of the button's height, capped at 44: a button 96 high gets 38.4, one
  // 116 high would get 46.4 and stays at 44.
  Label(o, caption, std::min(44.0f, size.y * 0.4f), kWhite).bold = true;
  auto& b = o.AddComponent<engine::Button>();
  b.onRelease.push_back(std::move(onTap));
  return b;
}

engine::Toggle& ToggleAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                         Vec2 size, const char* caption) {
  GameObject& o = s.CreateObject(name, parent);
  Rect(o, anchor, anchor, offset, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = kToggle;
  img.sprite = "panel";
  Label(o, caption, std::min(40.0f, size.y * 0.42f), kWhite).bold = true;
  // Returned without handlers; the caller adds its own to onValueChanged.
  return o.AddComponent<engine::Toggle>();
}

engine::Slider& SliderAt(Scene& s, const char* name, GameObject* parent, Vec2 anchor, Vec2 offset,
                         Vec2 size, bool interactable) {
  GameObject& o = s.CreateObject(name, parent);
  Rect(o, anchor, anchor, offset, size);
  auto& img = o.AddComponent<engine::Image>();
  img.color = kPanel;
  img.sprite = interactable ? "slider" : "bar";
  auto& sl = o.AddComponent<engine::Slider>();
  sl.interactable = interactable;
  return sl;
}

GameObject& CurrentBadge(Scene& s, const char* name, GameObject& screen, const char* text) {
  GameObject& o = s.CreateObject(name, &screen);
  Rect(o, kBottomRight, kBottomRight, {-40, -40}, {360, 110});
  auto& img = o.AddComponent<engine::Image>();
  img.color = kGold;
  img.sprite = "badge";
  Label(o, text, 44, kGold).bold = true;
  // Starts hidden, so whoever tracks the current choice has to show it.
  o.SetActive(false);
  return o;
}

GameObject& Title(Scene& s, const char* name, GameObject* parent, const char* text) {
  return TextAt(s, name, parent, kTop, {0, 24}, {900, 100}, text, 72, kGold);
}

GameObject& Model(Scene& s, std::string name, GameObject* parent, const char* kind, int variant,
                  int shade) {
  GameObject& o = s.CreateObject(std::move(name), parent);
  auto& v = o.AddComponent<engine::Visual>();
  v.kind = kind;
  v.variant = variant;
  v.shade = shade;
  v.size = {0.8f, 1.2f, 2.1f};
  // Shape runs last, when kind, variant, shade and the default size are already set on the visual
  // it is given.
  if (v.kind == "bike") bike_looks::Shape(v);
  return o;
}

ChonNhanVat& RiderShow(Scene& s, GameObject& parent, bool forAI, const MenuData& d) {
  auto& cn = parent.AddComponent<ChonNhanVat>();
  cn.Loop = true;
  cn.ForAI = forAI;
  cn.TongSoChar = static_cast<int>(d.riders.size());
  // The list is sized before it is filled because the loop writes by index. A rider's place in
  // d.riders is both its slot here and its model's variant, so reordering the names changes which
  // variant each one gets.
  cn.ListChar.assign(d.riders.size(), nullptr);
  for (size_t i = 0; i < d.riders.size(); ++i)
    cn.ListChar[i] = &Model(s, d.riders[i], &parent, "rider", static_cast<int>(i), 0);
  return cn;
}

// The returned function owns its own copy of f. An empty f is not checked for and would throw
// std::bad_function_call at the first switch-on.
std::function<void(bool)> WhenOn(std::function<void()> f) {
  return [f = std::move(f)](bool on) {
    if (on) f();
  };
}

}  // namespace menu_kit

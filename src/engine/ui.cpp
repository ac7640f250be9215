/*
 * Turns a scene's tree of RectTransforms into pixel rectangles and runs the handlers of buttons,
 * toggles and sliders. LayoutRect fixes one scale through UiScale, then resolves ancestors first,
 * starting from the band ScreenRect returns. Controls store their new state before calling
 * handlers, so a handler reads the current value.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

Rect ScreenRect(float screenW, float screenH) {
  // The negated test also sends a NaN height down this path. A 600x1200 screen goes on to a band
  // 450 high, starting at y 375.
  if (!(screenH > 0) || screenW >= screenH * kMinLayoutAspect) return {0, 0, screenW, screenH};
  const float band = screenW / kMinLayoutAspect;
  return {0, (screenH - band) / 2, screenW, band};
}

float UiScale(float screenW, float screenH, float density) {
  const Rect band = ScreenRect(screenW, screenH);
  const float fill = band.h / 1080.0f;
  if (!(density > 0) || !std::isfinite(density)) return fill;
  // At 844x390 and density 1 the candidates are 0.46, 0.586 and 0.4875; 0.46 wins and beats the
  // fill of 0.361.
  const float physical = std::min(
      {density * kMinCssPerUnit, band.w / kMinLayoutUnitsW, band.h / kMinLayoutUnitsH});
  return std::max(fill, physical);
}

namespace {
Rect LayoutRectAt(const GameObject& object, float screenW, float screenH, float k) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  Rect parent = ScreenRect(screenW, screenH);
  // Ancestors without a RectTransform are skipped; the nearest one with it resolves its own
  // ancestors by recursion, hence the break.
  for (const GameObject* p = object.parent(); p; p = p->parent()) {
    if (p->GetComponent<RectTransform>()) {
      parent = LayoutRectAt(*p, screenW, screenH, k);
      break;
    }
  }
  if (!rt) return parent;
  const Vec3& s = object.transform().localScale;
  if (rt->stretch) {
    Rect r{parent.x + rt->offset.x * k, parent.y + rt->offset.y * k,
           parent.w - 2 * rt->offset.x * k, parent.h - 2 * rt->offset.y * k};
    // Stretched rectangles scale from their top-left corner, ignoring the pivot; insets wider than
    // the parent end at zero size.
    r.w = std::max(0.0f, r.w * s.x);
    r.h = std::max(0.0f, r.h * s.y);
    return r;
  }
  float w = rt->size.x * k * s.x;
  float h = rt->size.y * k * s.y;
  float ax = parent.x + parent.w * rt->anchor.x + rt->offset.x * k;
  float ay = parent.y + parent.h * rt->anchor.y + rt->offset.y * k;
  // Scaling happens about the pivot, so the pivot point stays on the anchor.
  return {ax - w * rt->pivot.x, ay - h * rt->pivot.y, w, h};
}
}  // namespace

float LayoutDensity(const Scene& scene) {
  return scene.physicalLayout ? scene.game().screenDensity() : 0;
}

Rect LayoutRect(const GameObject& object, float screenW, float screenH) {
  return LayoutRectAt(object, screenW, screenH,
                      UiScale(screenW, screenH, LayoutDensity(object.scene())));
}

float UiAlpha(const GameObject& object) {
  float a = 1;
  for (const GameObject* o = &object; o; o = o->parent())
    if (const auto* f = o->GetComponent<UiFade>()) a *= std::clamp(f->alpha, 0.0f, 1.0f);
  return a;
}

void Button::Press() {
  if (!interactable) return;
  pressed_ = true;
  for (size_t i = 0; i < onPress.size(); ++i) onPress[i]();
}

void Button::Release() {
  // Tests only the press, not interactable, so a button disabled while held still gets its
  // release.
  if (!pressed_) return;
  pressed_ = false;
  for (size_t i = 0; i < onRelease.size(); ++i) onRelease[i]();
}

void Toggle::SetIsOn(bool on) {
  if (on_ == on) return;
  on_ = on;
  for (size_t i = 0; i < onValueChanged.size(); ++i) onValueChanged[i](on_);
}

void Slider::SetValue(float v) {
  if (std::isnan(v)) return;  // clamp would let it through, and no handle can show it
  v = std::clamp(v, 0.0f, 1.0f);
  // Compared after clamping, so 1.5 on a slider already at 1 raises nothing.
  if (v == value_) return;
  value_ = v;
  for (size_t i = 0; i < onValueChanged.size(); ++i) onValueChanged[i](value_);
}

void Slider::SetValueWithoutNotify(float v) {
  if (!std::isnan(v)) value_ = std::clamp(v, 0.0f, 1.0f);
}

}  // namespace engine

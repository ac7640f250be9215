// On-screen controls. Layout is in reference units of a 1080-unit-high screen,
// so the same scene fits every aspect: the front end scales by height/1080.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Scene;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, origin top-left, y down
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// Placement of a UI object inside its parent's rectangle (or the screen).
// The transform's localScale x/y scales the rectangle about its pivot; that is
// how bars show a fraction.
class RectTransform : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};  // point of the parent rect, 0..1, (0,0) top-left
  Vec2 pivot{0.5f, 0.5f};   // point of this rect placed on the anchor
  Vec2 offset{};            // reference units from the anchor, y down
  Vec2 size{100, 100};      // reference units
  bool stretch = false;     // fill the parent rect (inset by `offset` on all sides)
};

// The part of a w x h screen the layout fills: all of it down to a 4:3
// shape; a narrower (portrait) screen gets a 4:3 band across its middle, so
// no layout ever meets a screen narrower than 4:3.
inline constexpr float kMinLayoutAspect = 4.0f / 3.0f;
Rect ScreenRect(float screenW, float screenH);

// Laid out by physical size: a reference unit is never less than this many
// CSS px (at 844x390 text of 24 units has a cap height of 8 CSS px and a
// control of 96 units is 44 CSS px across), so a small screen sees the layout
// bigger and has fewer units across. Every screen is built to fit down to
// kMinLayoutUnitsW x kMinLayoutUnitsH units; a screen too small for that (an
// upright phone's band) shrinks to fit instead.
inline constexpr float kMinCssPerUnit = 0.46f;
inline constexpr float kMinLayoutUnitsW = 1440, kMinLayoutUnitsH = 800;
// Pixels per reference unit. `density` is pixels per CSS px: the browser's
// device pixel ratio (as the canvas backs it), the display's DPI / 96 on a
// desktop; 0 lays out by the screen's height alone.
float UiScale(float screenW, float screenH, float density = 0);
// The density a scene is laid out at: its game's (Game::screenDensity) when
// the scene is laid out by physical size, else 0.
float LayoutDensity(const Scene& scene);
// Screen rectangle of a UI object, following its RectTransform ancestors, at
// its scene's layout density.
Rect LayoutRect(const GameObject& object, float screenW, float screenH);

class Image : public Component {
 public:
  Color color{255, 255, 255, 255};
  std::string sprite;  // named shape the front end draws: "" plain, "round", "panel", ...
  bool fillScreen = false;  // a backdrop: covers the whole screen, past a banded layout
};

// Fades every image and text of its object and the objects under it.
class UiFade : public Component {
 public:
  float alpha = 1;  // 0 unseen .. 1 as drawn
};
// Product of the fades from the object up to the screen root.
float UiAlpha(const GameObject& object);

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  std::string text;
  Color color{255, 255, 255, 255};
  float fontSize = 40;  // reference units
  TextAlign align = TextAlign::Center;
  bool bold = false;
};

// Press and release handlers of a control.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onPress;
  std::vector<std::function<void()>> onRelease;
  bool pressed() const { return pressed_; }

  void Press();
  void Release();

 private:
  bool pressed_ = false;
};

class Toggle : public Component {
 public:
  bool interactable = true;
  std::vector<std::function<void(bool)>> onValueChanged;

  bool isOn() const { return on_; }
  // Raises value-changed when the value actually changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { on_ = on; }
  // A player's tap: flips the toggle when interactable.
  void Click() {
    if (interactable) SetIsOn(!on_);
  }

 private:
  bool on_ = false;
};

class Slider : public Component {
 public:
  bool interactable = true;
  std::vector<std::function<void(float)>> onValueChanged;

  float value() const { return value_; }
  // Clamped to 0..1 (NaN is ignored); raises value-changed when the value
  // actually changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

 private:
  float value_ = 0;
};

}  // namespace engine

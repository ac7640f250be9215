// What a screen shows and where, in CSS px, without drawing it: every shown
// label (its letters' box and cap height as the renderer draws them), every
// shown control, the advert over the scene, in a race both bikes' rectangles
// on screen, and elsewhere those of the bikes on show. `dragbike layout` prints it; the layout tests check
// it at phone sizes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui.h"

namespace engine {
class Game;
class GameObject;
}  // namespace engine

namespace render {
class FontMetrics;
}

namespace layout {

struct ShownLabel {
  const engine::GameObject* object = nullptr;  // null for the advert's
  std::string name;
  std::string text;
  engine::Rect rect;  // the label's rectangle
  engine::Rect ink;   // where its letters are: the text's width and line height
  float capHeight = 0;
  float pixelSize = 0;  // the font size it is drawn at, CSS px
};

struct ShownControl {
  const engine::GameObject* object = nullptr;  // null for the advert's close control
  std::string name;
  engine::Rect rect;
  bool interactable = true;
};

struct ShownBike {
  std::string name;     // "player" or "opponent"; a bike on show by its own name
  bool shown = false;   // in the scene (a solo run hides the opponent)
  bool inView = false;  // some of it in front of the camera and on screen
  engine::Rect rect;    // the bike and its rider on screen, clipped to the screen
};

struct ScreenLayout {
  float width = 0, height = 0;  // CSS px
  float density = 1;            // pixels per CSS px
  std::string scene;
  bool advert = false;  // an advert covers the scene: only its own parts are listed
  std::vector<ShownLabel> labels;
  std::vector<ShownControl> controls;
  std::vector<ShownBike> bikes;
};

// The screen of `game` at `pixelW` x `pixelH` pixels, at the game's density.
ScreenLayout Measure(const engine::Game& game, const render::FontMetrics& fonts, float pixelW,
                     float pixelH);

// One JSON object (see `dragbike layout --help`).
std::string ToJson(const ScreenLayout& layout);

}  // namespace layout

// What a 3D scene object looks like. The front end builds a low-poly model per
// kind; headless runs ignore it.
//
// Kinds: "bike" (variant = bike index, `shade` = bike class), "rider"
// (variant = rider index), "wheel", "strip" (road with lane marks), "ground",
// "line" (painted line across the strip; variant 1: the start line, with the
// launches' rubber), "marker" (distance board, text in
// `label`), "lamp" (start-tree lamp, lit while shown), "tree_post" (start-tree
// frame), "billboard" (`label` is its slogan), "building", "tree", "stand"
// (grandstand), "exhaust" (glow at the pipe), "box" (plain box of `size`).
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Visual : public Component {
 public:
  std::string kind = "box";
  Color color{200, 200, 200, 255};
  Vec3 size{1, 1, 1};
  int variant = 0;
  int shade = 0;
  std::string label;
  float opacity = 1;  // under 1: drawn see-through, as the ghost of a best run is
  // Bikes: where this bike's power and top speed sit among its class's, 0..1
  // (they shape its engine, fairing, exhaust and tyres).
  float power = 0.5f, topSpeed = 0.5f;
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 2000;
  Color background{120, 170, 230, 255};
};

}  // namespace engine

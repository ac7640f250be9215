// How many pixels the browser's canvas holds (its backing store), chosen
// every frame: its CSS size times the device pixel ratio, read each frame so
// a zoom or a move to another screen shows in the next frame, times a render
// scale that gives way when frames come late and comes back when they are
// quick again. SDL's software renderer, where WebGL is missing, draws at
// the CSS size: its frame is the window's. The layout and the touches follow
// the pixels, so a scale changes sharpness only. On the desktop nothing here
// runs: the window is SDL's.
#pragma once

#include <SDL.h>

#include "engine/player_options.h"

namespace sdlfront {

// Auto: the scale follows the frame rate; sharp: every device pixel; fast:
// one pixel per CSS pixel. The player's choice (PlayerOptions::quality).
using engine::RenderQuality;

class CanvasSize {
 public:
  // The scale (0.5 .. 1 of the device pixel ratio) for a frame that came
  // `frameSeconds` after the last one; pure, for the tests.
  struct Scaler {
    float scale = 1;
    double slowFor = 0, quickFor = 0;  // seconds the frames have been late / on time
    double display = 1.0 / 60;         // the shortest frame seen: the display's rate
    void Frame(double frameSeconds);
  };

  // The window's size in pixels for a canvas of css w x h at this ratio.
  static void Backing(double cssW, double cssH, double ratio, int& w, int& h);

  // Once a frame, before reading the output size: sets the window (so the
  // canvas) to the size it should have now. Returns the ratio of pixels to
  // CSS pixels in use.
  double Follow(SDL_Window* window, SDL_Renderer* renderer, double frameSeconds);

  void SetQuality(RenderQuality q) { quality_ = q; }
  RenderQuality quality() const { return quality_; }
  const Scaler& scaler() const { return scaler_; }
  // Pixels per CSS pixel of the last Follow.
  double ratio() const { return ratio_; }
  bool software() const { return software_; }

  // The page has one canvas.
  static CanvasSize& Page();

 private:
  double ratio_ = 1;
  bool software_ = false;
  RenderQuality quality_ = RenderQuality::kAuto;
  Scaler scaler_;
};

}  // namespace sdlfront

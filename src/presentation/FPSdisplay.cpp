#include "presentation/FPSdisplay.h"

#include <string>

#include "engine/format.h"
#include "engine/game.h"
#include "engine/gui.h"

void FPSdisplay::Update() {
  // Real drawn-frame time, so slow motion does not show as a slow frame rate.
  deltaTime += (time().realFrameTime() - deltaTime) * 0.1f;
}

void FPSdisplay::OnGUI(engine::Gui& gui) {
  int w = gui.ScreenWidth();
  int h = gui.ScreenHeight();
  engine::GuiRect rect{0, 0, w, h * 2 / 100};
  engine::GuiStyle style;
  style.alignment = engine::GuiAlign::UpperLeft;
  style.fontSize = h * 5 / 100;
  style.textColor = {0.0f, 0.0f, 0.5f, 1.0f};
  float msec = deltaTime * 1000.0f;
  float fps = 1.0f / deltaTime;
  std::string text =
      engine::FormatComposite("{0:0.0} ms ({1:0.} fps)", {msec, fps}, numberFormat());
  gui.Label(rect, text, style);
}

// Immediate-mode overlay drawing (frame-time label and the like).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

struct GuiRect {
  int x = 0, y = 0, w = 0, h = 0;
};

enum class GuiAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter };

struct GuiColor {
  float r = 1, g = 1, b = 1, a = 1;  // 0..1
};

struct GuiStyle {
  GuiAlign alignment = GuiAlign::UpperLeft;
  // Stays 0 unless the caller sets it, so a style needs an explicit size.
  int fontSize = 0;  // pixels
  GuiColor textColor{};
};

class Gui {
 public:
  virtual ~Gui() = default;
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // The text is only a view: an implementation that keeps it after the call has to copy it.
  virtual void Label(GuiRect rect, std::string_view text, const GuiStyle& style) = 0;
};

// Headless overlay: records the labels of one draw.
class RecordingGui : public Gui {
 public:
  RecordingGui(int w, int h) : w_(w), h_(h) {}
  int ScreenWidth() const override { return w_; }
  int ScreenHeight() const override { return h_; }
  void Label(GuiRect rect, std::string_view text, const GuiStyle& style) override {
    // Rectangle, text and style are all copied, so an entry stays readable after the caller's
    // string is gone.
    labels.push_back({rect, std::string(text), style});
  }
  struct Entry {
    GuiRect rect;
    std::string text;
    GuiStyle style;
  };
  // Labels in call order. Nothing here empties the list, so clear it before recording another
  // draw.
  std::vector<Entry> labels;

 private:
  int w_, h_;
};

}  // namespace engine

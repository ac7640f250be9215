// Where the renderer gets its text: strings rendered white with alpha by the
// front end's fonts, and their sizes.
#pragma once

#include <string_view>

#include "render/canvas.h"

namespace render {

class TextSource {
 public:
  virtual ~TextSource() = default;
  // White text at `px` pixels; valid until the next EndFrame. Empty (no
  // pixels, no texture) when it cannot be had.
  virtual TextImage Get(std::string_view text, int px, bool bold) = 0;
  // Size the text would have, without rendering it.
  virtual bool Measure(std::string_view text, int px, bool bold, int& w, int& h) = 0;
  // The frame is drawn: what was not used for a while may go.
  virtual void EndFrame() = 0;
};

}  // namespace render

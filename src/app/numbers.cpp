/*
 * Splits a size at its first x or X and reads both halves, leaving width and height untouched
 * unless both are good.
 */
#include "app/numbers.h"

namespace cli {

bool ParseSize(std::string_view text, int lo, int hi, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  long long w = 0, h = 0;
  if (!engine::ParseWhole(text.substr(0, x), lo, hi, w) ||
      !engine::ParseWhole(text.substr(x + 1), lo, hi, h))
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace cli

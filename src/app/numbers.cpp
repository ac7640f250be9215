/*
 * Parses numbers with std::from_chars, which ignores the locale, and accepts them only if it
 * stopped at the very end of the text. Outputs are written after all checks pass, so a refused
 * text leaves the caller's value unchanged.
 */
#include "app/numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace cli {

bool ParseWhole(std::string_view text, long long lo, long long hi, long long& out) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Reading into an unsigned type makes from_chars refuse "-1" instead of wrapping it round to a
// huge seed.
bool ParseSeed(std::string_view text, std::uint64_t& out) {
  std::uint64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end) return false;
  out = v;
  return true;
}

// from_chars itself accepts "inf" and "nan", and a NaN would slip through both range comparisons,
// hence the isfinite test.
bool ParseReal(std::string_view text, double lo, double hi, double& out) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v,
                                 std::chars_format::fixed | std::chars_format::scientific);
  if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v) || v < lo || v > hi)
    return false;
  out = v;
  return true;
}

// Splits at the first x only: "1920x1080x2" leaves "1080x2" for the height, which ParseWhole
// refuses.
bool ParseSize(std::string_view text, int lo, int hi, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  long long w = 0, h = 0;
  if (!ParseWhole(text.substr(0, x), lo, hi, w) || !ParseWhole(text.substr(x + 1), lo, hi, h))
    return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace cli

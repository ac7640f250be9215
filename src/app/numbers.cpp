#include "app/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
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

bool ParseSeed(std::string_view text, std::uint64_t& out) {
  std::uint64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || p != end) return false;
  out = v;
  return true;
}

namespace {

// A decimal number as from_chars reads one (fixed or scientific: an optional
// minus, digits with at most one point, an optional exponent), for a library
// without the floating-point from_chars (the browser's).
[[maybe_unused]] bool ParseDecimal(std::string_view text, double& v) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != text.size() || text.size() > 400) return false;
  const std::string copy(text);
  v = std::strtod(copy.c_str(), nullptr);
  return true;
}

}  // namespace

bool ParseReal(std::string_view text, double lo, double hi, double& out) {
  double v = 0;
#if defined(__cpp_lib_to_chars)
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v,
                                 std::chars_format::fixed | std::chars_format::scientific);
  const bool read = !text.empty() && ec == std::errc() && p == end;
#else
  const bool read = ParseDecimal(text, v);
#endif
  if (!read || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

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

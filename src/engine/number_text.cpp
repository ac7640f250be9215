#include "engine/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <class T>
bool ParseFinite(std::string_view text, T& out) {
  if (!IsPlainDecimal(text)) return false;
  T v{};
  const char* end = text.data() + text.size();
  // Out of range (ec) covers both ends: too large, and a nonzero too small.
  auto [p, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
  if (ec != std::errc() || p != end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

template <class T>
std::string Shortest(T value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace

bool IsPlainDecimal(std::string_view t) {
  std::size_t i = t.starts_with('-') ? 1 : 0;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    return i > start;
  };
  if (!digits()) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == t.size();
}

bool ParseWhole(std::string_view text, long long lo, long long hi, long long& out) {
  const std::size_t first = text.starts_with('-') ? 1 : 0;
  if (text.size() == first) return false;
  for (std::size_t i = first; i < text.size(); ++i)
    if (!IsDigit(text[i])) return false;
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseUnsigned(std::string_view text, std::uint64_t& out) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  std::uint64_t v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end) return false;
  out = v;
  return true;
}

bool ParseReal(std::string_view text, double lo, double hi, double& out) {
  double v = 0;
  if (!ParseFinite(text, v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseFloat(std::string_view text, float& out) { return ParseFinite(text, out); }

std::string NumberText(double value) { return Shortest(value); }
std::string NumberText(float value) { return Shortest(value); }

}  // namespace engine

#include "engine/number_text.h"

#include <charconv>
#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

#include "engine/format.h"

namespace engine {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A nonzero digit before the exponent: the text is not zero, however it reads.
bool NamesNonzero(std::string_view t) {
  for (char c : t) {
    if (c == 'e') break;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

// The nearest value of T to a plain decimal. The classic locale's stream
// where the library has no floating-point from_chars (the browser's), so the
// same text reads the same in every build and locale.
template <class T>
bool Nearest(std::string_view text, T& v) {
#if defined(__cpp_lib_to_chars)
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
  return ec == std::errc() && p == end;
#else
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  in >> v;
  return !in.fail() && in.peek() == std::char_traits<char>::eof();
#endif
}

template <class T>
bool ParseFinite(std::string_view text, T& out) {
  T v{};
  if (!IsPlainDecimal(text) || !Nearest(text, v)) return false;
  // Refused, not changed: beyond the type, or a nonzero that would read as 0.
  if (!std::isfinite(v) || (v == 0 && NamesNonzero(text))) return false;
  out = v;
  return true;
}

// `value` in scientific notation with `digits` significant digits, in the
// classic locale ("1.5e+02").
template <class T>
std::string Scientific(T value, int digits) {
  std::ostringstream o;
  o.imbue(std::locale::classic());
  o << std::scientific << std::setprecision(digits - 1) << value;
  return o.str();
}

// The fewest significant digits that read back to the same bits, then the
// shorter of the fixed and the scientific spelling of them (fixed on a tie):
// "150", "0.3", "1e-05", "1.2345e+25". Built from the digits, not printed
// again, so every build spells a value alike.
template <class T>
std::string Shortest(T value) {
  std::string sci;
  for (int digits = 1; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
    sci = Scientific(value, digits);
    T back{};
    if (ParseFinite(sci, back) && back == value && std::signbit(back) == std::signbit(value)) break;
  }
  const std::size_t e = sci.find('e');
  const bool negative = sci.starts_with('-');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  const int exponent = std::stoi(sci.substr(e + 1));
  const int n = static_cast<int>(digits.size());
  std::string fixed = negative ? "-" : "";
  if (exponent >= n - 1) {
    const int zeros = exponent - n + 1;
    fixed += digits + std::string(static_cast<std::size_t>(zeros), '0');
  } else if (exponent >= 0) {
    const int whole = exponent + 1;  // digits before the point
    fixed += digits.substr(0, static_cast<std::size_t>(whole)) + "." +
             digits.substr(static_cast<std::size_t>(whole));
  } else {
    const int zeros = -exponent - 1;  // after the point, before the digits
    fixed += "0." + std::string(static_cast<std::size_t>(zeros), '0') + digits;
  }
  return fixed.size() <= sci.size() ? fixed : sci;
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
  if (i < t.size() && t[i] == 'e') {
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
std::string NumberText(float value) {
  char buf[32];
  return std::string(buf, ShortestFloat(value, buf));
}

}  // namespace engine

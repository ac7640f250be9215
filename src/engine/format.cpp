#include "engine/format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {

std::string FormatFixed(double value, int decimals, const NumberFormat& nf) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  const double scale = kScale[decimals];
  double scaled = std::round(std::fabs(value) * scale);  // half away from zero
  bool negative = value < 0 && scaled != 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", scaled);
  std::string digits = buf;
  if (static_cast<int>(digits.size()) <= decimals)
    digits.insert(0, static_cast<size_t>(decimals + 1) - digits.size(), '0');
  std::string out;
  if (negative) out.push_back('-');
  out.append(digits, 0, digits.size() - static_cast<size_t>(decimals));
  if (decimals > 0) {
    out.push_back(nf.decimalSeparator);
    out.append(digits, digits.size() - static_cast<size_t>(decimals), std::string::npos);
  }
  return out;
}

std::string FormatComposite(std::string_view format, std::initializer_list<double> args,
                            const NumberFormat& nf) {
  std::vector<double> values(args);
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      // Without a closing brace, the rest of the template is copied literally and the scan ends.
      out.append(format.substr(i));
      break;
    }
    std::string_view inner = format.substr(i + 1, close - i - 1);
    size_t colon = inner.find(':');
    std::string_view index = inner.substr(0, colon);
    std::string_view pattern = colon == std::string_view::npos ? "" : inner.substr(colon + 1);
    size_t idx = 0;
    // An empty index, as in "{}", is invalid, so the placeholder is copied unchanged.
    bool ok = !index.empty();
    for (char d : index) {
      if (d < '0' || d > '9') ok = false;
      else idx = idx * 10 + static_cast<size_t>(d - '0');
    }
    if (!ok || idx >= values.size()) {
      out.append(format.substr(i, close - i + 1));
    } else {
      size_t dot = pattern.find('.');
      // Only the characters after the dot count: "0.00" gives 4 - 1 - 1 = 2 decimals, and "0."
      // gives none.
      int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
      out += FormatFixed(values[idx], decimals, nf);
    }
    i = close + 1;
  }
  return out;
}

namespace {

// `digits` (no point) times ten to the power of `exp` for the first digit.
struct Decimal {
  char digits[16] = {};
  int count = 0, exp = 0;
};

Decimal FromE(const char* e) {  // "d.ddde+XX" as printf writes it
  Decimal d;
  const char* p = e;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
  d.exp = *p == 'e' ? static_cast<int>(std::strtol(p + 1, nullptr, 10)) : 0;
  return d;
}

// Trailing zeros say nothing; a leading one moves the point.
Decimal Strip(Decimal d) {
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  if (d.count > 0 && d.digits[0] == '0') {
    if (d.count == 1) return {};
    std::memmove(d.digits, d.digits + 1, static_cast<std::size_t>(d.count - 1));
    --d.count;
    --d.exp;
  }
  return d;
}

// The last digit moved by one either way, carrying.
Decimal Step(Decimal d, int by) {
  int i = d.count - 1;
  for (; i >= 0; --i) {
    const int digit = d.digits[i] - '0' + by;
    if (digit >= 0 && digit <= 9) {
      d.digits[i] = static_cast<char>('0' + digit);
      break;
    }
    d.digits[i] = by > 0 ? '0' : '9';
  }
  if (i < 0) {
    if (by < 0) return {};  // below the smallest: no candidate
    std::memmove(d.digits + 1, d.digits, static_cast<std::size_t>(d.count));  // 99 -> 100
    d.digits[0] = '1';
    ++d.count;
    ++d.exp;
  }
  return Strip(d);
}

std::size_t Scientific(const Decimal& d, bool negative, char* out) {
  std::size_t n = 0;
  if (negative) out[n++] = '-';
  out[n++] = d.digits[0];
  if (d.count > 1) {
    out[n++] = '.';
    for (int i = 1; i < d.count; ++i) out[n++] = d.digits[i];
  }
  out[n++] = 'e';
  out[n++] = d.exp < 0 ? '-' : '+';
  const int e = d.exp < 0 ? -d.exp : d.exp;  // at least two digits, as printf writes them
  if (e >= 100) out[n++] = static_cast<char>('0' + e / 100);
  out[n++] = static_cast<char>('0' + e / 10 % 10);
  out[n++] = static_cast<char>('0' + e % 10);
  return n;
}

// `whole` digits past the shortest ones are the value's own (it is a whole
// number there): as long as zeros, and nearer.
std::size_t Fixed(const Decimal& d, float v, bool negative, char* out, std::size_t room) {
  const int whole = d.exp + 1;  // digits before the point
  if (whole > d.count && static_cast<std::size_t>(whole) + 1 < room) {
    const int n = std::snprintf(out, room, "%.0f", static_cast<double>(v));
    return n > 0 ? static_cast<std::size_t>(n) : room + 1;
  }
  const std::size_t need = 2 + static_cast<std::size_t>(whole > 0 ? std::max(whole, d.count)
                                                                  : d.count - d.exp);
  if (need > room) return room + 1;  // longer than anything
  std::size_t n = 0;
  if (negative) out[n++] = '-';
  if (whole <= 0) {
    out[n++] = '0';
    out[n++] = '.';
    for (int i = 0; i < -whole; ++i) out[n++] = '0';
    for (int i = 0; i < d.count; ++i) out[n++] = d.digits[i];
    return n;
  }
  for (int i = 0; i < whole; ++i) out[n++] = i < d.count ? d.digits[i] : '0';
  if (d.count > whole) {
    out[n++] = '.';
    for (int i = whole; i < d.count; ++i) out[n++] = d.digits[i];
  }
  return n;
}

bool ReadsBack(const Decimal& d, float v) {
  if (d.count == 0) return false;
  char text[48];
  text[Scientific(d, false, text)] = 0;
  return std::strtof(text, nullptr) == v;
}

}  // namespace

std::size_t ShortestFloat(float v, char* buf) {
  const bool negative = std::signbit(v);
  const float a = std::fabs(v);
  Decimal best;
  if (a == 0) {
    best.digits[0] = '0';
    best.count = 1;
  } else {
    // The fewest digits that read back: printf's correctly rounded ones (ties
    // to even, as to_chars breaks them), or where a power of two makes the
    // float's interval lopsided, the neighbour on its wide side.
    for (int places = 1; places <= 9 && best.count == 0; ++places) {
      char e[48];
      std::snprintf(e, sizeof e, "%.*e", places - 1, static_cast<double>(a));
      const Decimal near = FromE(e);
      for (const Decimal& c : {Strip(near), Step(near, -1), Step(near, 1)}) {
        if (c.count <= places && ReadsBack(c, a)) {
          best = c;
          break;
        }
      }
    }
  }
  char sci[32], fix[32];
  const std::size_t ns = Scientific(best, negative, sci);
  const std::size_t nf = Fixed(best, v, negative, fix, sizeof fix - 1);
  if (nf <= ns) {
    std::memcpy(buf, fix, nf);
    return nf;
  }
  std::memcpy(buf, sci, ns);
  return ns;
}

}  // namespace engine

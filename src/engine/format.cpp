/*
 * Formats numbers by rounding a scaled value to a whole number and placing the separator among its
 * digits, so the separator comes from NumberFormat and not from the C locale. FormatComposite
 * scans its template once, copying literal text and passing the argument of each valid placeholder
 * to FormatFixed.
 */
#include "engine/format.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace engine {

std::string FormatFixed(double value, int decimals, const NumberFormat& nf) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  double scale = std::pow(10.0, decimals);
  double scaled = std::round(std::fabs(value) * scale);  // half away from zero
  bool negative = value < 0 && scaled != 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", scaled);
  std::string digits = buf;
  // Pads with zeros so that at least one digit stands before the separator: 0.046 with two
  // decimals scales to 4.6, rounds to "5", is padded to "005" and prints as 0.05.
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

}  // namespace engine

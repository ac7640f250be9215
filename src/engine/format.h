// Number formatting in the device's number format: "f0", "f3" and the small
// composite formats the overlays use. No digit grouping.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct NumberFormat {
  char decimalSeparator = '.';
};

// Fixed-point with `decimals` digits after the separator, midpoints rounded
// away from zero; a value that rounds to zero prints without a sign.
std::string FormatFixed(double value, int decimals, const NumberFormat& nf = {});
inline std::string FormatF0(double v, const NumberFormat& nf = {}) { return FormatFixed(v, 0, nf); }
inline std::string FormatF3(double v, const NumberFormat& nf = {}) { return FormatFixed(v, 3, nf); }

// Composite format with placeholders "{index:custom}", where custom is a
// pattern of '0's with an optional '.' and '0's after it ("0.0", "0.", "0").
// Unknown placeholders are copied as they stand.
std::string FormatComposite(std::string_view format, std::initializer_list<double> args,
                            const NumberFormat& nf = {});

// The shortest text that reads back to exactly `v`, in fixed or scientific
// notation whichever is shorter (fixed on a tie): what std::to_chars(float)
// writes, from printf and strtof alone, which the browser's library has too.
// Finite values only; `buf` needs 32 bytes. Returns the length.
std::size_t ShortestFloat(float v, char* buf);

}  // namespace engine

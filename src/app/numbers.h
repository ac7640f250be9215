// Strict numbers for the command line and input scripts: the whole text is
// the number, in plain decimal (no sign but a leading '-', no spaces, no hex,
// no "inf" or "nan"), and it lies inside the range the caller states. Anything
// else is refused, so a typo never becomes a surprising value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text_safety.h"

namespace cli {

bool ParseWhole(std::string_view text, long long lo, long long hi, long long& out);
// 0 .. 2^64 - 1, digits only.
bool ParseSeed(std::string_view text, std::uint64_t& out);
// Finite, within lo .. hi; a value too small or too large to be a double is refused.
bool ParseReal(std::string_view text, double lo, double hi, double& out);
// "WIDTHxHEIGHT" (or "X"), each lo .. hi.
bool ParseSize(std::string_view text, int lo, int hi, int& width, int& height);

}  // namespace cli

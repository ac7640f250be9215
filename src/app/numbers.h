// The command line's sizes; every number itself is read by engine/number_text.h
// (plain decimal, the whole text, inside the range the caller states).
#pragma once

#include <string_view>

#include "engine/number_text.h"
#include "engine/text_safety.h"

namespace cli {

// "WIDTHxHEIGHT" (or "X"), each lo .. hi.
bool ParseSize(std::string_view text, int lo, int hi, int& width, int& height);

}  // namespace cli

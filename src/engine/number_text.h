// Numbers as the game's files and command lines spell them: one strict
// reader and one writer for all of them. A number is plain decimal, the whole
// text and nothing else: "-"? digits ("." digits)? (e [+-]? digits)?, as the
// writer spells it; no spaces, no "+", no hex, no upper-case exponent, no
// "inf" or "nan", and nothing too large or too
// small for the type it is read as (a value that would round to 0 or to
// infinity is refused, not changed). The writer's text is the shortest that
// reads back to the same bits, spelt as the classic locale's %g spells it,
// the same in every build.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The grammar above, nothing about the value.
bool IsPlainDecimal(std::string_view text);

// "-"? digits, within lo .. hi.
bool ParseWhole(std::string_view text, long long lo, long long hi, long long& out);
// Digits only: 0 .. 2^64 - 1.
bool ParseUnsigned(std::string_view text, std::uint64_t& out);
// Plain decimal, a finite double, within lo .. hi.
bool ParseReal(std::string_view text, double lo, double hi, double& out);
// Plain decimal, a finite float.
bool ParseFloat(std::string_view text, float& out);

// The shortest plain decimal that ParseReal / ParseFloat read back to the
// same bits; finite values only (NaN and infinities are the caller's to
// spell, or to refuse).
std::string NumberText(double value);
std::string NumberText(float value);

}  // namespace engine

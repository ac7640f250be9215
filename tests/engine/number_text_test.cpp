// The one number reader and writer: what plain decimal is, the ranges of the
// types, and text that reads back to the same bits for every finite value.
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Checks the parsers with tables of edge cases, and NumberText with 40000 random bit patterns that
// go from value to text and back. The way back compares bits and not numbers, because == takes -0
// and 0 as equal. Digits and NoFewerDigitsDo then judge whether the text is as short as it can be.
// Bits copies the bytes with memcpy, since reading through a cast pointer would break the aliasing
// rules, and needs two types of one size.
template <class To, class From>
To Bits(From v) {
  static_assert(sizeof(To) == sizeof(From));
  To out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

// Significant digits of a plain decimal ("150" has two, "0.030" two).
int Digits(const std::string& t) {
  // The exponent is cut off first, so "1.5e+02" counts the digits 1 and 5 and not those of 02.
  std::string m = t.substr(0, t.find_first_of("eE"));
  std::string d;
  for (char c : m)
    if (c >= '0' && c <= '9') d += c;
  // Zeros at both ends merely place the point, while those between count: "0.0305" gives "00305",
  // first 2 and last 4, so three digits.
  const std::size_t first = d.find_first_not_of('0');
  // A text of zeros alone, such as "-0", has no first digit to find and counts as one.
  if (first == std::string::npos) return 1;
  const std::size_t last = d.find_last_not_of('0');
  return static_cast<int>(last - first + 1);
}

// One digit fewer than `t` has does not read back to `v`.
template <class T>
bool NoFewerDigitsDo(T v, const std::string& t) {
  const int k = Digits(t);
  if (k <= 1) return true;
  char fewer[400];
  // Rounds v to one digit fewer and reads that back. For 59 the count is 2, so one digit gives
  // "6e+01", which is 60 and not 59: both digits are needed.
  std::snprintf(fewer, sizeof fewer, "%.*g", k - 1, static_cast<double>(v));
  return static_cast<T>(std::strtod(fewer, nullptr)) != v;
}

}  // namespace

TEST(NumberText, PlainDecimalOnly) {
  struct Case {
    const char* text;
    bool plain;
  } cases[] = {
      {"0", true},      {"-12", true},    {"3.25", true},  {"1e5", true},   {"1e-5", true},    {"1E-5", false},
      {"2.5e+3", true}, {"-0", true},     {"007", true},   {"", false},      {"-", false},
      {"+1", false},    {" 1", false},    {"1 ", false},   {".5", false},    {"5.", false},
      {"1e", false},    {"1e+", false},   {"0x10", false}, {"inf", false},   {"-nan", false},
      {"1,5", false},   {"1.2.3", false}, {"--1", false},  {"1e5.0", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::IsPlainDecimal(c.text), c.plain) << "'" << c.text << "'";
    double d = 0;
    // The range is wide enough for the numbers in the table, so the spelling alone decides and
    // both functions must agree.
    EXPECT_EQ(engine::ParseReal(c.text, -1e300, 1e300, d), c.plain) << "'" << c.text << "'";
  }
}

TEST(NumberText, WholeNumbersInTheirRange) {
  long long v = 0;
  EXPECT_TRUE(engine::ParseWhole("-42", -100, 100, v));
  EXPECT_EQ(v, -42);
  EXPECT_FALSE(engine::ParseWhole("101", -100, 100, v));
  EXPECT_FALSE(engine::ParseWhole("1.0", -100, 100, v)) << "a whole number has no point";
  EXPECT_FALSE(engine::ParseWhole("1e2", -1000, 1000, v));
  EXPECT_FALSE(engine::ParseWhole("+1", -100, 100, v));
  EXPECT_FALSE(engine::ParseWhole("99999999999999999999", std::numeric_limits<long long>::min(),
                                  std::numeric_limits<long long>::max(), v))
      << "past 64 bits is refused, not wrapped";
  std::uint64_t u = 0;
  // The largest 64-bit value, 2^64 - 1, is taken and the next one is refused.
  EXPECT_TRUE(engine::ParseUnsigned("18446744073709551615", u));
  EXPECT_EQ(u, 18446744073709551615ull);
  EXPECT_FALSE(engine::ParseUnsigned("18446744073709551616", u));
  EXPECT_FALSE(engine::ParseUnsigned("-1", u));
  EXPECT_EQ(v, -42) << "a refused text leaves the value alone";
}

TEST(NumberText, AValueItsTypeCannotHoldIsRefusedNotChanged) {
  // The 7 is a marker: it must still be there after the two refusals.
  float f = 7;
  EXPECT_FALSE(engine::ParseFloat("1e39", f)) << "beyond a float";
  EXPECT_FALSE(engine::ParseFloat("1e-50", f)) << "would be stored as 0";
  EXPECT_EQ(f, 7);
  EXPECT_TRUE(engine::ParseFloat("3.4e38", f));
  EXPECT_TRUE(engine::ParseFloat("0e-999", f)) << "zero is zero however it is spelt";
  EXPECT_EQ(f, 0);
  double d = 7;
  EXPECT_FALSE(engine::ParseReal("1e309", -1e308, 1e308, d));
  // Zero would lie within -1 to 1, so this refusal is about the value being too small for a
  // double, not about the range.
  EXPECT_FALSE(engine::ParseReal("1e-400", -1, 1, d));
  EXPECT_FALSE(engine::ParseReal("2", 0, 1, d)) << "outside the caller's range";
  EXPECT_EQ(d, 7);
}

TEST(NumberText, EveryFiniteValueReadsBackToItsBitsFromTheFewestDigits) {
  // A fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 rng(23);
  int floats = 0, doubles = 0;
  for (int i = 0; i < 40000; ++i) {
    // Random bits, unlike random numbers, reach the whole span of exponents, denormals included.
    const float f = Bits<float>(static_cast<std::uint32_t>(rng()));
    if (std::isfinite(f)) {
      ++floats;
      const std::string t = engine::NumberText(f);
      float back = 0;
      ASSERT_TRUE(engine::ParseFloat(t, back)) << t;
      ASSERT_EQ(Bits<std::uint32_t>(back), Bits<std::uint32_t>(f)) << t;
      if (std::fabs(f) < 1e7f) {  // past that the spelling writes out the binary value
        // Nine significant digits are enough to tell any two floats apart, and 17 do the same for
        // doubles.
        ASSERT_LE(Digits(t), 9) << t;
        ASSERT_TRUE(NoFewerDigitsDo(f, t)) << t;
      }
#if defined(__cpp_lib_to_chars)
      // The standard library's shortest spelling, every digit of it.
      char shortest[64];
      ASSERT_EQ(t, std::string(shortest, std::to_chars(shortest, shortest + 64, f).ptr));
#endif
    }
    const double d = Bits<double>(rng());
    if (std::isfinite(d)) {
      ++doubles;
      const std::string t = engine::NumberText(d);
      double back = 0;
      ASSERT_TRUE(engine::ParseReal(t, -std::numeric_limits<double>::max(),
                                    std::numeric_limits<double>::max(), back))
          << t;
      ASSERT_EQ(Bits<std::uint64_t>(back), Bits<std::uint64_t>(d)) << t;
      ASSERT_LE(Digits(t), 17) << t;
#if defined(__cpp_lib_to_chars)
      char shortest[64];
      if (std::fabs(d) < 1e15) {
        ASSERT_EQ(t, std::string(shortest, std::to_chars(shortest, shortest + 64, d).ptr));
      }
#endif
    }
  }
  // About one float pattern in 256 is infinite or NaN and is skipped, which leaves some 39840. The
  // floor shows that the loop did check values.
  EXPECT_GT(floats, 30000);
  EXPECT_GT(doubles, 30000);
  // The values the game writes most read as people write them.
  EXPECT_EQ(engine::NumberText(0.3f), "0.3");
  EXPECT_EQ(engine::NumberText(59.0f), "59");
  EXPECT_EQ(engine::NumberText(6.508), "6.508");
  EXPECT_EQ(engine::NumberText(-0.0f), "-0");
  EXPECT_EQ(engine::NumberText(150.0), "150") << "not 1.5e+02";
  EXPECT_EQ(engine::NumberText(1e-5f), "1e-05") << "the shorter spelling";
  // Both spellings take five characters. For 1e-05 above, the fixed form "0.00001" would take
  // seven against five.
  EXPECT_EQ(engine::NumberText(0.001), "0.001") << "fixed on a tie with 1e-03";
}

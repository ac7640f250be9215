// The one number reader and writer: what plain decimal is, the ranges of the
// types, and text that reads back to the same bits for every finite value.
#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

template <class To, class From>
To Bits(From v) {
  static_assert(sizeof(To) == sizeof(From));
  To out;
  std::memcpy(&out, &v, sizeof out);
  return out;
}

}  // namespace

TEST(NumberText, PlainDecimalOnly) {
  struct Case {
    const char* text;
    bool plain;
  } cases[] = {
      {"0", true},      {"-12", true},     {"3.25", true},    {"1e5", true},
      {"1E-5", true},   {"2.5e+3", true},  {"-0", true},      {"007", true},
      {"", false},      {"-", false},      {"+1", false},     {" 1", false},
      {"1 ", false},    {".5", false},     {"5.", false},     {"1e", false},
      {"1e+", false},   {"0x10", false},   {"inf", false},    {"-nan", false},
      {"1,5", false},   {"1.2.3", false},  {"--1", false},    {"1e5.0", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::IsPlainDecimal(c.text), c.plain) << "'" << c.text << "'";
    double d = 0;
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
  EXPECT_TRUE(engine::ParseUnsigned("18446744073709551615", u));
  EXPECT_EQ(u, 18446744073709551615ull);
  EXPECT_FALSE(engine::ParseUnsigned("18446744073709551616", u));
  EXPECT_FALSE(engine::ParseUnsigned("-1", u));
  EXPECT_EQ(v, -42) << "a refused text leaves the value alone";
}

TEST(NumberText, AValueItsTypeCannotHoldIsRefusedNotChanged) {
  float f = 7;
  EXPECT_FALSE(engine::ParseFloat("1e39", f)) << "beyond a float";
  EXPECT_FALSE(engine::ParseFloat("1e-50", f)) << "would be stored as 0";
  EXPECT_EQ(f, 7);
  EXPECT_TRUE(engine::ParseFloat("3.4e38", f));
  EXPECT_TRUE(engine::ParseFloat("0e-999", f)) << "zero is zero however it is spelt";
  EXPECT_EQ(f, 0);
  double d = 7;
  EXPECT_FALSE(engine::ParseReal("1e309", -1e308, 1e308, d));
  EXPECT_FALSE(engine::ParseReal("1e-400", -1, 1, d));
  EXPECT_FALSE(engine::ParseReal("2", 0, 1, d)) << "outside the caller's range";
  EXPECT_EQ(d, 7);
}

TEST(NumberText, EveryFiniteValueReadsBackToItsBitsFromTheShortestText) {
  std::mt19937_64 rng(23);
  int floats = 0, doubles = 0;
  for (int i = 0; i < 200000; ++i) {
    const float f = Bits<float>(static_cast<std::uint32_t>(rng()));
    if (std::isfinite(f)) {
      ++floats;
      const std::string t = engine::NumberText(f);
      float back = 0;
      ASSERT_TRUE(engine::ParseFloat(t, back)) << t;
      ASSERT_EQ(Bits<std::uint32_t>(back), Bits<std::uint32_t>(f)) << t;
      // No longer than the nine digits that always do for a float.
      char nine[32];
      std::snprintf(nine, sizeof nine, "%.9g", static_cast<double>(f));
      ASSERT_LE(t.size(), std::strlen(nine)) << t << " against " << nine;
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
    }
  }
  EXPECT_GT(floats, 150000);
  EXPECT_GT(doubles, 150000);
  // The values the game writes most read as people write them.
  EXPECT_EQ(engine::NumberText(0.3f), "0.3");
  EXPECT_EQ(engine::NumberText(59.0f), "59");
  EXPECT_EQ(engine::NumberText(6.508), "6.508");
  EXPECT_EQ(engine::NumberText(-0.0f), "-0");
}

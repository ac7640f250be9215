// ShortestFloat must write what std::to_chars(float) writes: the JSON of
// every run prints race figures with it, in builds whose library has no
// floating-point to_chars (the browser's) as in those that have.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/format.h"

namespace {

std::string Mine(float v) {
  char buf[32];
  return {buf, engine::ShortestFloat(v, buf)};
}

std::string Library(float v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, r.ptr};
}

float FromBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

TEST(ShortestFloat, WritesWhatToCharsWritesAtTheEdges) {
  const float cases[] = {
      0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.3f, 4.275f, 196.0f, 252.0f, 723.6f, 1e5f, 1e6f, 123456.0f,
      1234567.0f, 16777216.0f, 16777217.0f, 3.0e9f, 1001149504.0f, 0.00024414062f /* 2^-12: a tie */,
      std::ldexp(1.0f, -30), std::ldexp(1.0f, 60), 9.999999e-5f, 1e-5f, 0.001f,
      std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(), std::nextafter(1.0f, 2.0f), std::nextafter(1.0f, 0.0f),
      -3.56756901f, 85.0f, 99.99999f, 0.5f};
  for (float v : cases) EXPECT_EQ(Mine(v), Library(v)) << std::hexfloat << v;
  // Each power of two and its neighbours: the float's interval is lopsided there.
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0f, e);
    for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY)})
      if (std::isfinite(v)) {
        EXPECT_EQ(Mine(v), Library(v)) << std::hexfloat << v;
      }
  }
}

TEST(ShortestFloat, WritesWhatToCharsWritesForAnyFloat) {
  std::mt19937 rng(25);
  int checked = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = FromBits(static_cast<std::uint32_t>(rng()));
    if (!std::isfinite(v)) continue;
    ASSERT_EQ(Mine(v), Library(v)) << std::hexfloat << v;
    ++checked;
  }
  // Race figures: speeds, times and distances in thousandths and their neighbours.
  for (int i = 0; i < 100000; ++i) {
    const float v = static_cast<float>(i) * 0.013f;
    for (float w : {v, std::nextafter(v, 0.0f), std::nextafter(v, INFINITY)})
      ASSERT_EQ(Mine(w), Library(w)) << std::hexfloat << w;
  }
  EXPECT_GT(checked, 95000);
}

}  // namespace

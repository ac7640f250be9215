/*
 * Turns a 64-bit seed into a repeatable stream of 32-bit numbers and maps them onto real and
 * integer ranges. Both ranges draw from the same state, so an added draw shifts the numbers that
 * follow it.
 */
#include "engine/random.h"

#include <utility>

namespace engine {

void Random::Seed(std::uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  NextU32();
}

std::uint32_t Random::NextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Range(float a, float b) {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 are reachable.
  double u = static_cast<double>(NextU32() >> 8) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

int Random::Range(int a, int b) {
  if (a > b) std::swap(a, b);
  // Widened to 64 bits so the full int range fits: INT_MIN to INT_MAX gives a span of 2^32, and
  // then limit is 2^32 too and no draw is rejected.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
  // Rejection sampling keeps every value equally likely.
  std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  std::uint64_t r;
  do {
    r = NextU32();
  } while (r >= limit);
  return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

}  // namespace engine

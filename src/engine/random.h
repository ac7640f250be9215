// The one random generator of the game (PCG32): seedable, same seed + same
// calls = same numbers on every machine.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  // Uniform real on [a, b], both ends included.
  float Range(float a, float b);
  // Uniform integer from a to b, both ends included (order of a and b does not matter).
  int Range(int a, int b);

  // The whole generator, so a recording can pick up the sequence where it stood.
  struct State {
    std::uint64_t state = 0, inc = 0;
  };
  State GetState() const { return {state_, inc_}; }
  void SetState(State s) {
    state_ = s.state;
    inc_ = s.inc | 1u;  // the increment of a PCG stream is always odd
  }

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace engine

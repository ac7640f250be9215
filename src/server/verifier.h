// Races a submitted recording again before a board may rank it. Only what the
// player controls or the game draws is taken from the upload (class, bike,
// distance, the six gear tools, the random state, the control events);
// everything else is rebuilt (the bike's numbers from the catalogue, the
// game's tick, a clock at 0, a solo race), and the result is the server's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// What a race can produce: a recording past these is not a race's.
inline constexpr std::int64_t kMaxTicks = 120 * 60 * 60;  // an hour at the game's tick
inline constexpr std::size_t kMaxEvents = 512;  // a race takes a few dozen, the result screen a few more
inline constexpr std::size_t kMaxRecordingBytes = 16 * 1024;

struct Verdict {
  int status = 0;     // 201 when raced and measured; 400 or 422 with `error` otherwise
  std::string error;  // one line, for the refusal's body
  int playerClass = 0, bike = 0;
  bool far = false;
  double et = 0;        // the server's elapsed time, start line to the distance's line
  double reaction = 0;  // go lamp to clutch release, s
  std::array<float, 6> tools{};  // the gear tools raced with
  int countdown = 0;    // countdown steps the run drew (0: none)
  std::string canonical;  // the recording as rebuilt and raced
  std::string sha256;     // of `canonical`, hex
  std::string shape;      // the control events taken relative to the launch, hashed (hex)
  bool falseStart = false;  // refused for one (the review counts red lights)

  bool ok() const { return status == 201; }
};

// Never throws; every fault in the bytes comes back as a 4xx verdict.
Verdict Verify(std::string_view recording);

// A bike of the catalogue.
bool BikeExists(int playerClass, int bike);

// The board's name, "CLASS-BIKE-near|far".
std::string BoardName(int playerClass, int bike, bool far);

}  // namespace server

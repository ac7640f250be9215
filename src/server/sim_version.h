// The version of the race rules the boards are kept under. Raise it with any
// change that moves a run's elapsed time (tests/server/corpus_test.cpp fails
// until the corpus's times are written down again beside the new number).
#pragma once

namespace server {
inline constexpr int kSimVersion = 1;
}  // namespace server

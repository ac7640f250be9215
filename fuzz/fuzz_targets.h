// What each fuzz target does with one input, shared by the libFuzzer entry
// points (fuzz/fuzz_*.cpp) and by the suite, which replays the committed
// corpora and every input that once found a fault (tests/fuzz/<target>/).
// Each returns "" when everything held, else what broke.
#pragma once

#include <string>
#include <string_view>

namespace fuzz_targets {

// The input-script parser: a script parses or is refused with one line naming
// a line; parsed events are in time order with finite, in-range numbers.
std::string InputScript(std::string_view bytes);

// A settings store opened from arbitrary bytes: it opens (or is moved aside),
// every key reads inside its range, a write-back works, and the file then
// reopens cleanly with that value. The file lives in a scratch folder of the
// process, under $DRAGBIKE_FUZZ_SCRATCH (else /dev/shm or /tmp).
std::string StoreFile(std::string_view bytes);

// The replay reader. The first byte chooses whether the rest is read as it is
// or first gets the checksum line it needs, so the fuzzer reaches the body.
// A decoded replay encodes again and decodes to the same replay.
std::string ReplayFile(std::string_view bytes);

// The save backup reader: a file is read or refused with one line naming a
// line, handing nothing out; what it reads is inside the key rules, once per
// key, and writes back to a file that reads the same.
std::string SaveBackupFile(std::string_view bytes);

// Decoded recordings played back (fuzz/playback_targets.cpp, with the game):
// by `dragbike replay`, as a ghost, and as `dragbike run --ghost`'s ghost.
// Same first byte as ReplayFile. A recording the reader takes plays, or stops
// with a reason, in bounded time: the first 20,000 of its ticks are played
// (the reader's caps are the suite's to test); a ghost it makes is a rising
// track of finite numbers that reaches the finish.
std::string ReplayPlayback(std::string_view bytes);

// The window's small files (fuzz/playback_targets.cpp): the bytes as
// bests/bests.txt and as frontend.cfg. Each is read with at most one line
// said; written back after a change, it reads again the same, what could not
// be read kept.
std::string SessionFiles(std::string_view bytes);

}  // namespace fuzz_targets

// The libFuzzer entry point of one target, chosen when it is built:
// DRAGBIKE_FUZZ_TARGET names a function of fuzz_targets.h. An input that
// breaks what the target checks aborts, which libFuzzer reports and keeps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_targets.h"

#define DRAGBIKE_STR2(x) #x
#define DRAGBIKE_STR(x) DRAGBIKE_STR2(x)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string broke = fuzz_targets::DRAGBIKE_FUZZ_TARGET(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!broke.empty()) {
    std::fprintf(stderr, "fuzz %s: %s\n", DRAGBIKE_STR(DRAGBIKE_FUZZ_TARGET), broke.c_str());
    std::abort();
  }
  return 0;
}

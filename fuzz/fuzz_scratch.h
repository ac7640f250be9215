// The folder of this process where the fuzz targets put the files they read
// (tmpfs when there is one), under $DRAGBIKE_FUZZ_SCRATCH when it is set.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_scratch {

inline const std::filesystem::path& Folder() {
  namespace fs = std::filesystem;
  // Never destroyed, so the exit handler below still has it.
  static const fs::path* dir = [] {
    // scripts/fuzz.sh hands each run a folder it removes; libFuzzer's own
    // exits skip atexit, so nothing is left behind either way.
    const char* given = std::getenv("DRAGBIKE_FUZZ_SCRATCH");
    const fs::path base = given && *given                ? fs::path(given)
                          : fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                         : fs::path("/tmp");
    std::string tmpl = (base / "dragbike-fuzz-XXXXXX").string();
    return new fs::path(::mkdtemp(tmpl.data()));
  }();
  static const bool cleaned = [] {
    return std::atexit([] {
             std::error_code ec;
             fs::remove_all(*dir, ec);
           }) == 0;
  }();
  (void)cleaned;
  return *dir;
}

}  // namespace fuzz_scratch

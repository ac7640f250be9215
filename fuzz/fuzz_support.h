// What more than one fuzz target needs: a scratch folder for the files they
// read, and a recording from the fuzzer's bytes.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/replay.h"

namespace fuzz_support {

// The folder of this process where the targets put their files (tmpfs when
// there is one), under $DRAGBIKE_FUZZ_SCRATCH when it is set.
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

// A recording's bytes from the fuzzer's: the first byte chooses whether the
// rest is taken as it is or first gets the checksum line it needs, so the
// fuzzer reaches the body.
inline std::string RecordingBytes(std::string_view bytes) {
  const bool fixCrc = !bytes.empty() && (static_cast<unsigned char>(bytes[0]) & 1) != 0;
  std::string file(bytes.empty() ? bytes : bytes.substr(1));
  if (fixCrc) {
    if (file.empty() || file.back() != '\n') file += '\n';
    char line[16];
    std::snprintf(line, sizeof line, "crc %08x\n", engine::ReplayChecksum(file));
    file += line;
  }
  return file;
}

}  // namespace fuzz_support

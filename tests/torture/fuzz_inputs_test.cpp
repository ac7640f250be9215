// Every committed fuzz input, run through its target in the ordinary suite
// (and so under the sanitizer build): the seed corpora in fuzz/corpus/ and
// each input that once found a fault, kept in tests/fuzz/<target>/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "fuzz/fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

int RunAll(const std::string& target, const std::function<std::string(std::string_view)>& run) {
  int inputs = 0;
  for (const char* root : {"fuzz/corpus", "tests/fuzz"}) {
    const fs::path dir = fs::path(DRAGBIKE_SOURCE_DIR) / root / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      EXPECT_EQ(run(bytes), "") << e.path();
      ++inputs;
    }
  }
  return inputs;
}

TEST(FuzzInputs, InputScript) { EXPECT_GT(RunAll("inputscript", fuzz_targets::InputScript), 0); }
TEST(FuzzInputs, StoreFile) { EXPECT_GT(RunAll("storefile", fuzz_targets::StoreFile), 0); }
TEST(FuzzInputs, ReplayFile) { EXPECT_GT(RunAll("replayfile", fuzz_targets::ReplayFile), 0); }
TEST(FuzzInputs, SaveBackupFile) {
  EXPECT_GT(RunAll("savebackupfile", fuzz_targets::SaveBackupFile), 0);
}
TEST(FuzzInputs, ReplayPlayback) {
  EXPECT_GT(RunAll("replayplayback", fuzz_targets::ReplayPlayback), 0);
}
TEST(FuzzInputs, SessionFiles) { EXPECT_GT(RunAll("sessionfiles", fuzz_targets::SessionFiles), 0); }

}  // namespace

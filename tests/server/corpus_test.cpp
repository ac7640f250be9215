// The boards are kept per version of the race rules. This corpus of runs is
// raced by the verifier and its times compared, bit for bit, with the ones
// written down beside the version they were raced under: a change to the
// rules that moves any time fails here until the version in
// src/server/sim_version.h is raised and the times written again
// (DRAGBIKE_WRITE_CORPUS_TIMES=1 ctest -R Corpus rewrites times.txt).
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "server/server_fixture.h"
#include "server/sim_version.h"
#include "server/verifier.h"

namespace {

const std::string kDir = std::string(DRAGBIKE_SOURCE_DIR) + "/tests/server/corpus";

TEST(Corpus, TheRunsRaceToTheTimesWrittenDownForThisRulesVersion) {
  std::map<std::string, std::string> raced;  // file -> "BOARD ET-BITS"
  for (const auto& e : std::filesystem::directory_iterator(kDir)) {
    if (e.path().extension() != ".replay") continue;
    const server::Verdict v = server::Verify(servertest::ReadFile(e.path().string()));
    ASSERT_TRUE(v.ok()) << e.path().filename() << ": " << v.error;
    char line[96];
    std::snprintf(line, sizeof line, "%s %016llx %.9f",
                  server::BoardName(v.playerClass, v.bike, v.far).c_str(),
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v.et)), v.et);
    raced[e.path().filename().string()] = line;
  }
  ASSERT_GE(raced.size(), 8u);
  const std::string timesPath = kDir + "/times.txt";
  if (const char* w = std::getenv("DRAGBIKE_WRITE_CORPUS_TIMES"); w && std::string(w) == "1") {
    std::ofstream out(timesPath);
    out << "sim " << server::kSimVersion << "\n";
    for (const auto& [file, line] : raced) out << file << " " << line << "\n";
  }
  std::ifstream in(timesPath);
  ASSERT_TRUE(in) << timesPath;
  std::string word;
  int sim = 0;
  in >> word >> sim;
  ASSERT_EQ(word, "sim");
  EXPECT_EQ(sim, server::kSimVersion)
      << "the times were written for rules version " << sim << "; write them again for this one";
  std::map<std::string, std::string> written;
  std::string file, rest;
  while (in >> file && std::getline(in, rest)) written[file] = rest.substr(1);
  for (const auto& [f, line] : raced)
    EXPECT_EQ(line, written[f]) << f << ": the race rules changed the run's time; raise "
                                   "kSimVersion in src/server/sim_version.h and write the times again";
  EXPECT_EQ(written.size(), raced.size());
}

}  // namespace

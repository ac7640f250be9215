// The fonts the layout measures with are looked for by name in a few folders;
// whatever else stands there under a font's name is passed over or refused at
// once, never waited on (a FIFO named like a font would wait for a writer).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "common/store_files.h"
#include "render/font_metrics.h"

namespace {

namespace fs = std::filesystem;

// $DRAGBIKE_FONT_DIR set for the test's length, put back after.
class FontDir {
 public:
  explicit FontDir(const fs::path& dir) {
    if (const char* was = std::getenv("DRAGBIKE_FONT_DIR")) was_ = was;
    ::setenv("DRAGBIKE_FONT_DIR", dir.c_str(), 1);
  }
  ~FontDir() {
    if (was_)
      ::setenv("DRAGBIKE_FONT_DIR", was_->c_str(), 1);
    else
      ::unsetenv("DRAGBIKE_FONT_DIR");
  }
  FontDir(const FontDir&) = delete;
  FontDir& operator=(const FontDir&) = delete;

 private:
  std::optional<std::string> was_;
};

TEST(renderFontFiles, WhatIsNotAFontFileUnderItsNameIsPassedOverOrRefused) {
  store_files::TempDir fifos;
  ASSERT_EQ(::mkfifo((fifos.path() / "DejaVuSans.ttf").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((fifos.path() / "DejaVuSans-Bold.ttf").c_str(), 0600), 0);
  {
    FontDir env(fifos.path());
    for (bool bold : {false, true})
      EXPECT_EQ(render::FontMetrics::FindFont(bold).rfind(fifos.path().string(), 0),
                std::string::npos)
          << "a FIFO is no font";
  }
  // A plain file under the name that is no font: a message naming it, no metrics.
  store_files::TempDir junk;
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
    std::ofstream(junk.path() / name) << "not a font at all";
  FontDir env(junk.path());
  render::FontMetrics fonts;
  std::string error;
  EXPECT_FALSE(fonts.Open(error));
  EXPECT_NE(error.find((junk.path() / "DejaVuSans.ttf").string()), std::string::npos) << error;
  EXPECT_FALSE(fonts.open());
}

}  // namespace

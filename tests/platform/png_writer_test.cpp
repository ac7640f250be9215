// PNG files read back pixel for pixel through libpng's reader; a file that
// cannot be written is named in the message and not left half written.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png/png_writer.h"

namespace {

// Runs libpng's simplified reader in its two steps: the first parses the header, the second
// decodes into the buffer. If either fails the result is empty and w and h keep the caller's
// values, so a failed read shows up as a pixel mismatch.
std::vector<std::uint8_t> ReadBack(const std::string& path, int& w, int& h) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set between the two steps: the header read fills in the file's own format, and PNG_IMAGE_SIZE
  // depends on this one. 3 by 2 in RGBA gives 24 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return {};
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return px;
}

std::string TempDir() {
  auto dir = std::filesystem::temp_directory_path() /
             ("dragbike-png-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace

TEST(platformPng, ReadsBackTheSamePixels) {
  // Odd size, every channel different, translucent alpha kept.
  const int w = 3, h = 2;
  std::vector<std::uint8_t> px(w * h * 4);
  // Wraps at 256: byte 6 is 233, byte 7 is 270 - 256 = 14. As 37 is odd, the 24 bytes all differ,
  // so a swapped channel or row cannot go unnoticed.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 37 + 11);
  const std::string path = TempDir() + "/three_by_two.png";
  std::string err;
  ASSERT_TRUE(pngfile::WritePng(path, w, h, px.data(), err)) << err;
  int rw = 0, rh = 0;
  EXPECT_EQ(ReadBack(path, rw, rh), px);
  EXPECT_EQ(rw, w);
  EXPECT_EQ(rh, h);
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

TEST(platformPng, RefusesWhatCannotBeWritten) {
  const std::uint8_t px[4] = {1, 2, 3, 4};
  const std::string dir = TempDir();
  struct Case {
    std::string path;
    int w, h;
    const char* named;
  } cases[] = {
      {"/nonexistent-dir/x.png", 1, 1, "/nonexistent-dir/x.png"},
      {dir, 1, 1, dir.c_str()},  // a folder
      {dir + "/empty.png", 0, 1, "empty.png"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(pngfile::WritePng(c.path, c.w, c.h, px, err)) << c.path;
    EXPECT_NE(err.find(c.named), std::string::npos) << err;
  }
  // The zero-width case must be refused without leaving even an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(dir + "/empty.png"));
  std::filesystem::remove_all(dir);
}

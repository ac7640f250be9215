// A small PNG encoder: 8-bit RGBA, no filtering, deflate "stored" blocks.
// Files are larger than a real compressor makes, but need no zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlfront {

// `rgba` holds width*height*4 bytes, rows top to bottom.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint8_t* rgba);
// Writes the PNG; false with a message naming the file when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string& error);

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace sdlfront

// A small PNG encoder: 8-bit RGBA, no zlib needed. Rows use the "Sub"
// filter and one fixed-Huffman deflate block with greedy LZ77 matching,
// which shrinks flat-shaded frames well; `compress` false writes stored
// blocks instead (simplest possible file, for checking the container).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdlfront {

// `rgba` holds width*height*4 bytes, rows top to bottom.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint8_t* rgba,
                                    bool compress = true);
// Writes the PNG; false with a message naming the file when it cannot.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string& error);

// Deflate (RFC 1951) of `data` as one fixed-Huffman block.
std::vector<std::uint8_t> DeflateFixed(const std::uint8_t* data, std::size_t size);

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

}  // namespace sdlfront

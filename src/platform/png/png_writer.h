// PNG files of RGBA pictures (screenshots, headless pictures), through libpng.
#pragma once

#include <cstdint>
#include <string>

namespace pngfile {

// `rgba` holds width*height*4 bytes, rows top to bottom. False, with a message
// naming the file, when the picture or the file cannot be written; a failed
// write leaves no partial file behind.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string& error);

}  // namespace pngfile

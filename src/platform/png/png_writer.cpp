/*
 * Checks the picture, passes it to libpng's simplified API in one call, and turns a failure into a
 * message.
 */
#include "platform/png/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pngfile {

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba,
              std::string& error) {
  if (width <= 0 || height <= 0 || !rgba) {
    error = "cannot write '" + path + "': the picture is empty (" + std::to_string(width) + "x" +
            std::to_string(height) + ")";
    return false;
  }
  png_image image;
  // libpng wants this structure zeroed and its version set before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  // Cleared so an error left by an earlier call is not blamed; if it stays 0, libpng's own message
  // is used.
  errno = 0;
  // libpng removes the file itself when the write fails part way.
  if (png_image_write_to_file(&image, path.c_str(), 0, rgba, 0, nullptr)) return true;
  const int err = errno;
  error = "cannot write '" + path + "': " + (err ? std::strerror(err) : image.message);
  png_image_free(&image);
  return false;
}

}  // namespace pngfile

/*
 * Decodes a PNG through libpng's simplified interface; the size and pixels are stored only after
 * the whole read succeeds.
 */
#include "testkit/picture.h"

#include <png.h>

namespace testkit {

Picture ReadPicture(const std::string& path) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  // Rows are packed: 2 x 2 pixels take 12 bytes.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return p;
  }
  p.Width = image.width;
  p.Height = image.height;
  p.Rgb = std::move(rgb);
  return p;
}

}  // namespace testkit

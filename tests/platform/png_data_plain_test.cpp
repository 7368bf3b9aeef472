// The image data of the build without zlib (the web page's): its file, read
// back by libpng, holds exactly the pixels of the program's own encoding,
// for a screen of long runs (the drawing's white), of rows that repeat and
// of changing pixels; and the file's checksums hold (libpng rejects a
// wrong CRC or Adler-32).
#include <gtest/gtest.h>

#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/graph_png.h"
#include "platform/graph_surface.h"
#include "platform/png_data.h"

using namespace platform;

namespace {

struct Decoded {
  unsigned Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
};

// The file read by libpng (which checks every chunk's CRC and the
// stream's Adler-32); 0 x 0 when it rejects it.
Decoded Decode(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded out;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return out;
  out.Width = image.width;
  out.Height = image.height;
  out.Rgb = std::move(rgb);
  return out;
}

TEST(PngDataPlain, HoldsThePixelsOfTheProgramsEncoder) {
  struct Case {
    const char* id;
    void (*paint)(GraphSurface&);
  } cases[] = {
      {"all-white", [](GraphSurface& g) { g.Palette[0] = 63; }},
      {"stripes-and-noise",
       [](GraphSurface& g) {
         g.Palette[0] = 63;
         for (int y = 0; y < GraphHeight; ++y)
           for (int x = 0; x < GraphWidth; ++x)
             g.Pixels[y][x] = static_cast<uint8_t>(y < 100   ? (x / 7) % 16
                                                   : y < 300 ? (x * 7 + y * 13) % 16
                                                             : (x ^ y) % 3);
       }},
      {"one-pixel-per-colour",
       [](GraphSurface& g) {
         for (int c = 0; c < 16; ++c) g.Pixels[c * 29][c * 39] = static_cast<uint8_t>(c);
       }},
  };
  for (const Case& c : cases) {
    auto g = std::make_unique<GraphSurface>();
    ResetGraphSettings(*g);
    for (int i = 0; i < 16; ++i) g->Palette[i] = DefaultPalette[i];
    for (auto& row : g->Pixels)
      for (auto& p : row) p = 0;
    c.paint(*g);
    const Decoded plain = Decode(EncodeGraphPngWith(*g, AppendPngDataPlain));
    const Decoded program = Decode(EncodeGraphPng(*g));
    ASSERT_EQ(plain.Width, 640u) << c.id;
    ASSERT_EQ(plain.Height, 480u) << c.id;
    ASSERT_EQ(program.Width, 640u) << c.id;
    EXPECT_TRUE(plain.Rgb == program.Rgb) << c.id;
  }
}

}  // namespace

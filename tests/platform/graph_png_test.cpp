// The graphics screen as a PNG: an indexed image of 4 bits a pixel whose
// palette is the screen's in RGB, and whose decoded pixels are the
// screen's colours, pixel for pixel, whatever was drawn.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/graph_png.h"
#include "platform/pc.h"
#include "testkit/pc_fixture.h"

using namespace platform;

namespace {

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// The file's chunks after the signature: type and data, in order.
struct Chunk {
  std::string Type, Data;
};
std::vector<Chunk> Chunks(const std::string& png) {
  std::vector<Chunk> chunks;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = BigEndian32(png, at);
    if (at + 12 + length > png.size()) break;
    chunks.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
    at += 12 + length;
  }
  return chunks;
}

// The decoded image as 0xRRGGBB a pixel; empty when libpng cannot read it.
std::vector<uint32_t> Decode(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  const bool read = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  if (!read || image.width != GraphWidth || image.height != GraphHeight) return {};
  std::vector<uint32_t> pixels(rgb.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
  return pixels;
}

void DrawEveryColour(Pc& pc) {
  for (uint8_t c = 0; c < 16; ++c) {
    SetColor(pc, c);
    Line(pc, 3 + c, 0, 3 + c, 479);    // one column of each colour, odd and even
    Line(pc, 0, 40 + c, 639, 40 + c);  // a whole row of each
    PutPixel(pc, 639, 100 + c, c);     // the last column
    PutPixel(pc, 0, 200 + c, c ^ 15);  // the first
  }
}

void DrawNoise(Pc& pc) {
  uint32_t seed = 12345;
  for (auto& row : pc.Graph.Pixels)
    for (uint8_t& p : row) {
      seed = seed * 1103515245u + 12345u;
      p = static_cast<uint8_t>(seed >> 27) & 15;
    }
}

void DrawLabels(Pc& pc) {
  SetColor(pc, 14);
  OutTextXY(pc, 1, 9, "KURVEX 1.0");
  SetTextJustify(pc, 1, 1);
  SetColor(pc, 9);
  OutTextXY(pc, 320, 240, "X*SIN(X) \x91\x9b\x86");
  SetColor(pc, 7);
  Line(pc, 17, 461, 622, 19);
}

// Palette values of the PC's own choosing, two entries alike, the
// background no longer black.
void DrawWithChangedPalette(Pc& pc) {
  DrawEveryColour(pc);
  SetBackgroundPalette(pc, 20);
  const uint8_t values[16] = {20, 63, 0, 7, 7, 56, 1, 62, 8, 16, 32, 4, 2, 36, 18, 9};
  std::memcpy(pc.Graph.Palette, values, sizeof values);
}

TEST(GraphPng, DecodedPixelsAreTheScreensColoursInAnIndexedImage) {
  struct Case {
    const char* id;
    void (*draw)(Pc&);
  } cases[] = {
      {"blank", [](Pc&) {}},
      {"every-colour", DrawEveryColour},
      {"noise", DrawNoise},
      {"labels-and-slope", DrawLabels},
      {"changed-palette", DrawWithChangedPalette},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    testkit::PcFixture f;
    int16_t driver = 0, mode = 0;
    InitGraph(*f.Pc, driver, mode);
    c.draw(*f.Pc);
    const GraphSurface& g = f.Pc->Graph;
    const std::string png = EncodeGraphPng(g);
    ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const std::vector<Chunk> chunks = Chunks(png);
    ASSERT_GE(chunks.size(), 4u);
    // IHDR: 640 x 480, bit depth 4, colour type 3 (palette), no interlace.
    EXPECT_EQ(chunks[0].Type, "IHDR");
    EXPECT_EQ(BigEndian32(chunks[0].Data, 0), 640u);
    EXPECT_EQ(BigEndian32(chunks[0].Data, 4), 480u);
    EXPECT_EQ(chunks[0].Data.substr(8), std::string("\x04\x03\x00\x00\x00", 5));
    // PLTE: the screen's 16 palette values in RGB.
    ASSERT_EQ(chunks[1].Type, "PLTE");
    ASSERT_EQ(chunks[1].Data.size(), 48u);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(BigEndian32(std::string(1, '\0') + chunks[1].Data.substr(3 * i, 3), 0), EgaRgb(g.Palette[i]))
          << "entry " << i;
    EXPECT_EQ(chunks.back().Type, "IEND");
    const std::vector<uint32_t> pixels = Decode(png);
    ASSERT_EQ(pixels.size(), size_t{GraphWidth} * GraphHeight);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < GraphHeight; ++y)
      for (int x = 0; x < GraphWidth; ++x)
        if (pixels[y * GraphWidth + x] != EgaRgb(g.Palette[g.Pixels[y][x]]) && wrong++ == 0) {
          firstX = x;
          firstY = y;
        }
    EXPECT_EQ(wrong, 0) << "first at (" << firstX << ", " << firstY << ")";
  }
}

}  // namespace

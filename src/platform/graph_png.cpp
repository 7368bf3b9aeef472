#include "platform/graph_png.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "platform/graph_surface.h"

namespace platform {

namespace {

constexpr int RowBytes = GraphWidth / 2;  // two pixels a byte, the left one in the high nibble

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), size);
}

void NoFlush(png_structp) {}

void PackRow(const uint8_t* pixels, png_byte* row) {
  for (int x = 0; x < RowBytes; ++x) row[x] = static_cast<png_byte>(pixels[2 * x] << 4 | pixels[2 * x + 1]);
}

}  // namespace

std::string EncodeGraphPng(const GraphSurface& g) {
  std::string out;
  png_byte row[RowBytes];
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = EgaRgb(g.Palette[i]);
    palette[i] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports its failures (only a lack of memory here) by jumping back.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::string();
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, GraphWidth, GraphHeight, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  // A drawing is long runs of one colour, mostly the background's: runs
  // of a byte compress it as well as the general search of a high level
  // and adaptive filters, in a fraction of the time, and unfiltered rows
  // cost nothing to prepare.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_strategy(png, Z_RLE);
  png_write_info(png, info);
  for (int y = 0; y < GraphHeight; ++y) {
    PackRow(g.Pixels[y], row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace platform

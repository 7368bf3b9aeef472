#include "platform/graph_png.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "platform/graph_surface.h"

namespace platform {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), size);
}

void NoFlush(png_structp) {}

void FillRow(const GraphSurface& g, int y, std::vector<png_byte>& row) {
  for (int x = 0; x < GraphWidth; ++x) {
    const uint32_t rgb = EgaRgb(g.Palette[g.Pixels[y][x]]);
    row[x * 3] = static_cast<png_byte>(rgb >> 16);
    row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
    row[x * 3 + 2] = static_cast<png_byte>(rgb);
  }
}

}  // namespace

std::string EncodeGraphPng(const GraphSurface& g) {
  std::string out;
  std::vector<png_byte> row(GraphWidth * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports its failures (only a lack of memory here) by jumping back.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::string();
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, GraphWidth, GraphHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < GraphHeight; ++y) {
    FillRow(g, y, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace platform

/*
 * Turns the state of the emulated screens into output that can be kept: the text screen becomes a
 * string, the graphics screen a PNG file written through libpng. Both functions read the Pc
 * without changing it. The text form is left to the caller to store, while the PNG form opens and
 * closes its own file.
 */
#include "platform/snapshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/cp865.h"
#include "platform/pc.h"

namespace platform {

std::string TextSnapshot(const Pc& pc) {
  std::string out;
  for (int r = 0; r < ScreenRows; ++r) {
    for (int c = 0; c < ScreenColumns; ++c) AppendUtf8(out, Cp865Unicode[pc.Text.Chars[r][c]]);
    out += '\n';
  }
  out += "--\n";
  static const char hex[] = "0123456789ABCDEF";
  for (int r = 0; r < ScreenRows; ++r) {
    for (int c = 0; c < ScreenColumns; ++c) {
      // High nibble first, so attribute 0x1F is written as 1F.
      out += hex[pc.Text.Attrs[r][c] >> 4];
      out += hex[pc.Text.Attrs[r][c] & 15];
    }
    out += '\n';
  }
  char cursor[64];
  std::snprintf(cursor, sizeof cursor, "cursor %d %d %d %d\n", pc.Text.CursorColumn, pc.Text.CursorRow,
                pc.Text.CursorStart, pc.Text.CursorEnd);
  out += cursor;
  return out;
}

int WriteGraphPng(const Pc& pc, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return errno;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error during the writing below jumps back to this setjmp, which then returns nonzero,
  // so late errors share the cleanup of a failed create call.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return EIO;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, GraphWidth, GraphHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(GraphWidth * 3);
  for (int y = 0; y < GraphHeight; ++y) {
    for (int x = 0; x < GraphWidth; ++x) {
      // The pixel is an index into the palette, whose entry becomes 0xRRGGBB: 0xAA5500 is stored
      // as the bytes AA, 55, 00.
      const uint32_t rgb = EgaRgb(pc.Graph.Palette[pc.Graph.Pixels[y][x]]);
      row[x * 3] = static_cast<png_byte>(rgb >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fclose writes out what stdio still buffers, so a full disk may show up only here.
  return std::fclose(f) == 0 ? 0 : errno;
}

}  // namespace platform

#include "platform/graph_png.h"

#include <zlib.h>

#include "platform/graph_surface.h"

namespace platform {

namespace {

// A row's bytes: its filter type (0, none), then two pixels a byte, the
// left one in the high nibble.
constexpr size_t RowBytes = 1 + GraphWidth / 2;

void AppendBig32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

// A chunk whose body is already in `out` from `bodyStart` on, after room
// for its length and type; the length, type and CRC are filled in.
void EndChunk(std::string& out, size_t bodyStart) {
  const uint32_t length = static_cast<uint32_t>(out.size() - bodyStart);
  for (int i = 0; i < 4; ++i) out[bodyStart - 8 + i] = static_cast<char>(length >> (24 - 8 * i));
  const auto* typeAndBody = reinterpret_cast<const Bytef*>(out.data() + bodyStart - 4);
  AppendBig32(out, static_cast<uint32_t>(crc32(0, typeAndBody, length + 4)));
}

size_t StartChunk(std::string& out, const char* type) {
  out.append(4, '\0');
  out += type;
  return out.size();
}

void PackRow(const uint8_t* pixels, Bytef* row) {
  row[0] = 0;
  for (size_t x = 0; x < GraphWidth / 2; ++x)
    row[1 + x] = static_cast<Bytef>((pixels[2 * x] & 15) << 4 | (pixels[2 * x + 1] & 15));
}

// Appends the zlib stream of the screen's rows, unfiltered; false when
// memory ran out. A drawing is long runs of one colour, mostly the
// background's: runs of a byte compress it as well as zlib's general
// search at a high level with adaptive filters, in a fraction of the
// time, and unfiltered rows cost nothing to prepare. The rows go in one
// at a time and the stream comes out in pieces, so that no memory the
// size of the image is touched.
bool AppendCompressed(const GraphSurface& g, std::string& out) {
  z_stream z{};
  // Runs repeat the byte before: a window of 1 KB serves them, and blocks
  // of a thousand symbols each get codes of their own, which suits the
  // drawing's bands of rows (smaller files than zlib's defaults, and a
  // twentieth of their memory touched).
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 10, 4, Z_RLE) != Z_OK) return false;
  Bytef row[RowBytes];
  Bytef piece[4096];
  int status = Z_OK;
  for (int y = 0; y <= GraphHeight && status == Z_OK; ++y) {
    const bool last = y == GraphHeight;
    if (!last) PackRow(g.Pixels[y], row);
    z.next_in = row;
    z.avail_in = last ? 0 : static_cast<uInt>(RowBytes);
    do {
      z.next_out = piece;
      z.avail_out = sizeof piece;
      status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(reinterpret_cast<const char*>(piece), sizeof piece - z.avail_out);
    } while (status == Z_OK && (z.avail_out == 0 || (last && status != Z_STREAM_END)));
  }
  deflateEnd(&z);
  return status == Z_STREAM_END;
}

}  // namespace

std::string EncodeGraphPng(const GraphSurface& g) {
  std::string out = "\x89PNG\r\n\x1a\n";
  size_t body = StartChunk(out, "IHDR");
  AppendBig32(out, GraphWidth);
  AppendBig32(out, GraphHeight);
  out.append("\x04\x03\x00\x00\x00", 5);  // 4 bits a pixel, palette, deflate, filters of type 0, not interlaced
  EndChunk(out, body);
  body = StartChunk(out, "PLTE");
  for (const uint8_t value : g.Palette) {
    const uint32_t rgb = EgaRgb(value);
    out += static_cast<char>(rgb >> 16);
    out += static_cast<char>(rgb >> 8);
    out += static_cast<char>(rgb);
  }
  EndChunk(out, body);
  body = StartChunk(out, "IDAT");
  if (!AppendCompressed(g, out)) return std::string();
  EndChunk(out, body);
  EndChunk(out, StartChunk(out, "IEND"));
  return out;
}

}  // namespace platform

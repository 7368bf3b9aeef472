#include "platform/graph_png.h"

#include <zlib.h>

#include "platform/graph_surface.h"

namespace platform {

namespace {

// A row's bytes: its filter type (0, none), then two pixels a byte, the
// left one in the high nibble.
constexpr size_t RowBytes = 1 + GraphWidth / 2;
constexpr size_t ImageBytes = RowBytes * GraphHeight;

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

// The image's rows, unfiltered.
void PackRows(const GraphSurface& g, std::string& raw) {
  raw.resize(ImageBytes);
  auto* row = reinterpret_cast<uint8_t*>(raw.data());
  for (int y = 0; y < GraphHeight; ++y, row += RowBytes) {
    row[0] = 0;
    const uint8_t* pixels = g.Pixels[y];
    for (size_t x = 0; x < GraphWidth / 2; ++x)
      row[1 + x] = static_cast<uint8_t>((pixels[2 * x] & 15) << 4 | (pixels[2 * x + 1] & 15));
  }
}

// Appends the zlib stream of `raw`; false when memory ran out. A drawing
// is long runs of one colour, mostly the background's: runs of a byte
// compress it as well as zlib's general search at a high level with
// adaptive filters, in a fraction of the time, and unfiltered rows cost
// nothing to prepare.
bool AppendCompressed(const std::string& raw, std::string& out) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return false;
  const size_t start = out.size();
  out.resize(start + deflateBound(&z, static_cast<uLong>(raw.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
  z.avail_out = static_cast<uInt>(out.size() - start);
  const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
  out.resize(start + z.total_out);
  deflateEnd(&z);
  return done;
}

}  // namespace

std::string EncodeGraphPng(const GraphSurface& g) {
  std::string raw;
  PackRows(g, raw);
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
  if (!AppendCompressed(raw, out)) return std::string();
  EndChunk(out, body);
  EndChunk(out, StartChunk(out, "IEND"));
  return out;
}

}  // namespace platform

// The PNG file around the image data: the signature, the header of an
// indexed image of 4 bits a pixel, the screen's palette in RGB, the image
// data and the end, each chunk with its CRC.
#include "platform/graph_png.h"

#include <array>

#include "platform/graph_surface.h"
#include "platform/png_data.h"

namespace platform {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> CrcTable = MakeCrcTable();

uint32_t Crc32(const std::string& bytes, size_t from) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) c = CrcTable[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// A chunk whose body is already in `out` from `bodyStart` on, after room
// for its length and type; the length and the CRC are filled in.
void EndChunk(std::string& out, size_t bodyStart) {
  const uint32_t length = static_cast<uint32_t>(out.size() - bodyStart);
  for (int i = 0; i < 4; ++i) out[bodyStart - 8 + i] = static_cast<char>(length >> (24 - 8 * i));
  AppendBig32(out, Crc32(out, bodyStart - 4));
}

size_t StartChunk(std::string& out, const char* type) {
  out.append(4, '\0');
  out += type;
  return out.size();
}

}  // namespace

void PackPngRow(const GraphSurface& g, int y, uint8_t* row) {
  const uint8_t* pixels = g.Pixels[y];
  row[0] = 0;
  for (size_t x = 0; x < GraphWidth / 2; ++x)
    row[1 + x] = static_cast<uint8_t>((pixels[2 * x] & 15) << 4 | (pixels[2 * x + 1] & 15));
}

std::string EncodeGraphPngWith(const GraphSurface& g, PngDataWriter writer) {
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
  if (!writer(g, out)) return std::string();
  EndChunk(out, body);
  EndChunk(out, StartChunk(out, "IEND"));
  return out;
}

std::string EncodeGraphPng(const GraphSurface& g) {
#ifdef KURVEX_NO_ZLIB
  return EncodeGraphPngWith(g, AppendPngDataPlain);
#else
  return EncodeGraphPngWith(g, AppendPngDataZlib);
#endif
}

}  // namespace platform

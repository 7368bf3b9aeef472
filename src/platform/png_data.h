// The image data of the PNG encoder: the screen's rows as the file holds
// them (a filter byte of type 0, then two pixels a byte, the left one in
// the high nibble), compressed into one zlib stream. Two ways of
// compressing it: zlib's run-length strategy where the library is there
// (the program's), and a fixed-Huffman coder of the encoder's own for the
// build that has no zlib (the web page's). Both give the same pixels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graph_surface.h"

namespace platform {

constexpr size_t PngRowBytes = 1 + GraphWidth / 2;

// A 32-bit number as the file holds it, most significant byte first.
inline void AppendBig32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}

// Row y of the screen in the file's layout, into `row` (PngRowBytes).
void PackPngRow(const GraphSurface& g, int y, uint8_t* row);

// Appends the zlib stream of every row; false when memory ran out.
using PngDataWriter = bool (*)(const GraphSurface& g, std::string& out);
bool AppendPngDataZlib(const GraphSurface& g, std::string& out);  // not in the web page's build
bool AppendPngDataPlain(const GraphSurface& g, std::string& out);

// The whole file with the image data of `writer`.
std::string EncodeGraphPngWith(const GraphSurface& g, PngDataWriter writer);

}  // namespace platform

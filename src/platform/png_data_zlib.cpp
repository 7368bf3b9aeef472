// The image data compressed by zlib, the program's way.
#include <zlib.h>

#include "platform/png_data.h"

namespace platform {

// A drawing is long runs of one colour, mostly the background's: runs of
// a byte compress it as well as zlib's general search at a high level with
// adaptive filters, in a fraction of the time, and unfiltered rows cost
// nothing to prepare. The rows go in one at a time and the stream comes
// out in pieces, so that no memory the size of the image is touched.
bool AppendPngDataZlib(const GraphSurface& g, std::string& out) {
  z_stream z{};
  // Runs repeat the byte before: a window of 1 KB serves them, and blocks
  // of a thousand symbols each get codes of their own, which suits the
  // drawing's bands of rows (smaller files than zlib's defaults, and a
  // twentieth of their memory touched).
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 10, 4, Z_RLE) != Z_OK) return false;
  uint8_t row[PngRowBytes];
  Bytef piece[4096];
  int status = Z_OK;
  for (int y = 0; y <= GraphHeight && status == Z_OK; ++y) {
    const bool last = y == GraphHeight;
    if (!last) PackPngRow(g, y, row);
    z.next_in = row;
    z.avail_in = last ? 0 : static_cast<uInt>(PngRowBytes);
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

}  // namespace platform

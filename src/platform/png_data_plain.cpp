// The image data compressed by the encoder's own coder, for the build
// without zlib: one block of fixed Huffman codes in which a run of the byte
// before or a repeat of the row above becomes a copy.
#include <cstdint>

#include "platform/png_data.h"

namespace platform {

namespace {

uint32_t Adler32(const std::string& bytes) {
  uint32_t a = 1, b = 0;
  for (const char c : bytes) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// A deflate stream's bits, least significant first.
struct BitWriter {
  std::string Bytes;
  uint32_t Bits = 0;
  int Count = 0;
  void Put(uint32_t value, int n) {
    Bits |= value << Count;
    Count += n;
    while (Count >= 8) {
      Bytes += static_cast<char>(Bits);
      Bits >>= 8;
      Count -= 8;
    }
  }
  // A Huffman code goes in from its first bit.
  void PutCode(uint32_t code, int n) {
    uint32_t reversed = 0;
    for (int i = 0; i < n; ++i) reversed |= ((code >> i) & 1) << (n - 1 - i);
    Put(reversed, n);
  }
  void Flush() {
    if (Count > 0) Bytes += static_cast<char>(Bits);
    Bits = 0;
    Count = 0;
  }
};

// The fixed Huffman code of a literal or length symbol (0..287).
void PutSymbol(BitWriter& w, int s) {
  if (s < 144)
    w.PutCode(0x30 + s, 8);
  else if (s < 256)
    w.PutCode(0x190 + s - 144, 9);
  else if (s < 280)
    w.PutCode(s - 256, 7);
  else
    w.PutCode(0xC0 + s - 280, 8);
}

constexpr int LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                  33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void PutMatch(BitWriter& w, int length, int distance) {
  int l = 28;
  while (LengthBase[l] > length) --l;
  PutSymbol(w, 257 + l);
  w.Put(static_cast<uint32_t>(length - LengthBase[l]), LengthExtra[l]);
  int d = 29;
  while (DistanceBase[d] > distance) --d;
  w.PutCode(static_cast<uint32_t>(d), 5);
  w.Put(static_cast<uint32_t>(distance - DistanceBase[d]), DistanceExtra[d]);
}

constexpr int MaxMatch = 258;

int RunLength(const std::string& data, size_t at, size_t distance) {
  if (at < distance) return 0;
  int n = 0;
  while (n < MaxMatch && at + n < data.size() && data[at + n] == data[at + n - distance]) ++n;
  return n;
}

// One fixed-Huffman block; a byte sequence that repeats the byte before or
// the row above becomes a copy of it.
std::string Deflate(const std::string& data, size_t rowBytes) {
  BitWriter w;
  w.Put(1, 1);  // the last block
  w.Put(1, 2);  // fixed Huffman codes
  for (size_t at = 0; at < data.size();) {
    const int run = RunLength(data, at, 1), row = RunLength(data, at, rowBytes);
    const int length = run >= row ? run : row;
    if (length >= 3) {
      PutMatch(w, length, run >= row ? 1 : static_cast<int>(rowBytes));
      at += static_cast<size_t>(length);
    } else {
      PutSymbol(w, static_cast<uint8_t>(data[at]));
      ++at;
    }
  }
  PutSymbol(w, 256);
  w.Flush();
  return w.Bytes;
}

}  // namespace

bool AppendPngDataPlain(const GraphSurface& g, std::string& out) {
  std::string raw(PngRowBytes * GraphHeight, '\0');
  for (int y = 0; y < GraphHeight; ++y) PackPngRow(g, y, reinterpret_cast<uint8_t*>(raw.data()) + PngRowBytes * y);
  out += "\x78\x01";  // deflate, 32 KB window, no dictionary
  out += Deflate(raw, PngRowBytes);
  AppendBig32(out, Adler32(raw));
  return true;
}

}  // namespace platform

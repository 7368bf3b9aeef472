#include "presenters/terminal/image_encoders.h"

#include <cstdio>

#include "platform/graph_surface.h"
#include "presenters/terminal/scaled_image.h"

namespace terminal {

namespace {

constexpr int SixelBand = 6;  // rows of one line of sixels

// A run of `n` equal sixels: repeated as they are, or "!n" and the sixel.
void PutSixelRun(TtyOut& out, char sixel, int n) {
  if (n > 3) {
    PutChar(out, '!');
    PutNumber(out, n);
    PutChar(out, sixel);
  } else {
    for (int i = 0; i < n; ++i) PutChar(out, sixel);
  }
}

// One band of up to six rows: for each colour it holds, a pass over the
// band with the sixels of its pixels, back to the band's start with "$".
void PutSixelBand(TtyOut& out, const uint8_t (&rows)[SixelBand][ScaledWidthMax], int bandRows, int width) {
  bool used[16] = {};
  for (int r = 0; r < bandRows; ++r)
    for (int x = 0; x < width; ++x) used[rows[r][x]] = true;
  bool first = true;
  for (int colour = 0; colour < 16; ++colour) {
    if (!used[colour]) continue;
    if (!first) PutChar(out, '$');
    first = false;
    PutChar(out, '#');
    PutNumber(out, colour);
    // Empty sixels are held back: those at the end of a pass are left out.
    char run = 0;
    int count = 0, blanks = 0;
    auto endRun = [&] {
      if (run == '?') {
        blanks = count;
        return;
      }
      if (count == 0) return;
      if (blanks > 0) PutSixelRun(out, '?', blanks);
      blanks = 0;
      PutSixelRun(out, run, count);
    };
    for (int x = 0; x < width; ++x) {
      int bits = 0;
      for (int r = 0; r < bandRows; ++r)
        if (rows[r][x] == colour) bits |= 1 << r;
      const char sixel = static_cast<char>('?' + bits);
      if (sixel == run) {
        ++count;
        continue;
      }
      endRun();
      run = sixel;
      count = 1;
    }
    endRun();
  }
}

// Percent (0..100) of a colour level 0..255, rounded.
int Percent(uint32_t level) { return static_cast<int>((level * 100 + 127) / 255); }

constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Raw bytes gathered into blocks and written in base64: a block of 3072
// bytes becomes 4096 characters, the largest piece of a kitty image.
struct Base64Blocks {
  TtyOut* Out;
  bool Kitty;        // each block in an escape sequence of its own
  const char* Keys;  // the kitty image's keys, sent with the first block
  bool Started;
  uint8_t Raw[3072];
  int Count;
};

void PutBase64(TtyOut& out, const uint8_t* raw, int n) {
  for (int i = 0; i < n; i += 3) {
    const uint32_t v = static_cast<uint32_t>(raw[i]) << 16 | (i + 1 < n ? raw[i + 1] << 8 : 0) |
                       (i + 2 < n ? raw[i + 2] : 0);
    PutChar(out, Base64Digits[(v >> 18) & 63]);
    PutChar(out, Base64Digits[(v >> 12) & 63]);
    PutChar(out, i + 1 < n ? Base64Digits[(v >> 6) & 63] : '=');
    PutChar(out, i + 2 < n ? Base64Digits[v & 63] : '=');
  }
}

void WriteBlock(Base64Blocks& b, bool last) {
  if (b.Kitty) {
    Put(*b.Out, "\x1b_G");
    if (!b.Started) {
      Put(*b.Out, b.Keys);
      PutChar(*b.Out, ',');
    }
    Put(*b.Out, last ? "m=0;" : "m=1;");
  }
  b.Started = true;
  PutBase64(*b.Out, b.Raw, b.Count);
  if (b.Kitty) Put(*b.Out, "\x1b\\");
  b.Count = 0;
}

// A block is written once the next byte comes, so that the last block is
// known as the last.
void AddBytes(Base64Blocks& b, const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (b.Count == static_cast<int>(sizeof b.Raw)) WriteBlock(b, false);
    b.Raw[b.Count++] = bytes[i];
  }
}

// Every scaled row of the screen as RGB bytes.
void AddRgbRows(Base64Blocks& b, const platform::GraphSurface& g, int width, int height) {
  uint32_t rgb[16];
  for (int i = 0; i < 16; ++i) rgb[i] = platform::EgaRgb(g.Palette[i]);
  uint8_t row[ScaledWidthMax];
  uint8_t bytes[3 * 64];
  for (int y = 0; y < height; ++y) {
    ImageRow(g, width, height, y, row);
    for (int x = 0; x < width; x += 64) {
      const int n = width - x < 64 ? width - x : 64;
      for (int k = 0; k < n; ++k) {
        const uint32_t c = rgb[row[x + k]];
        bytes[3 * k] = static_cast<uint8_t>(c >> 16);
        bytes[3 * k + 1] = static_cast<uint8_t>(c >> 8);
        bytes[3 * k + 2] = static_cast<uint8_t>(c);
      }
      AddBytes(b, bytes, static_cast<size_t>(3 * n));
    }
  }
}

// The head of an uncompressed RGB TIFF file whose pixels follow it.
constexpr int TiffEntries = 10;
constexpr int TiffHeadSize = 8 + 2 + TiffEntries * 12 + 4 + 6;  // header, directory, bits per sample

void PutLittle(uint8_t*& p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
}

void TiffHead(uint8_t (&head)[TiffHeadSize], int width, int height) {
  uint8_t* p = head;
  const uint32_t bitsAt = 8 + 2 + TiffEntries * 12 + 4;
  const uint32_t pixels = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 3;
  PutLittle(p, 'I' | 'I' << 8, 2);
  PutLittle(p, 42, 2);
  PutLittle(p, 8, 4);  // the directory follows at once
  PutLittle(p, TiffEntries, 2);
  struct Entry {
    uint16_t Tag, Type;
    uint32_t Count, Value;
  };
  const Entry entries[TiffEntries] = {
      {256, 4, 1, static_cast<uint32_t>(width)},   // image width
      {257, 4, 1, static_cast<uint32_t>(height)},  // image length
      {258, 3, 3, bitsAt},                         // bits per sample: 8, 8, 8
      {259, 3, 1, 1},                              // no compression
      {262, 3, 1, 2},                              // RGB
      {273, 4, 1, TiffHeadSize},                   // the one strip's offset
      {277, 3, 1, 3},                              // samples per pixel
      {278, 4, 1, static_cast<uint32_t>(height)},  // rows per strip
      {279, 4, 1, pixels},                         // the strip's bytes
      {284, 3, 1, 1},                              // samples of a pixel together
  };
  for (const Entry& e : entries) {
    PutLittle(p, e.Tag, 2);
    PutLittle(p, e.Type, 2);
    PutLittle(p, e.Count, 4);
    PutLittle(p, e.Value, 4);  // a short value in the first two bytes (little-endian)
  }
  PutLittle(p, 0, 4);  // no further directory
  for (int i = 0; i < 3; ++i) PutLittle(p, 8, 2);
}

}  // namespace

void PutSixels(TtyOut& out, const platform::GraphSurface& g, int width, int height) {
  // 1:1 pixels (the raster attributes), the screen's palette in percent.
  Put(out, "\x1bP0;1;0q\"1;1;");
  PutNumber(out, width);
  PutChar(out, ';');
  PutNumber(out, height);
  for (int c = 0; c < 16; ++c) {
    const uint32_t rgb = platform::EgaRgb(g.Palette[c]);
    PutChar(out, '#');
    PutNumber(out, c);
    Put(out, ";2;");
    PutNumber(out, Percent(rgb >> 16 & 0xFF));
    PutChar(out, ';');
    PutNumber(out, Percent(rgb >> 8 & 0xFF));
    PutChar(out, ';');
    PutNumber(out, Percent(rgb & 0xFF));
  }
  uint8_t rows[SixelBand][ScaledWidthMax];
  for (int y = 0; y < height; y += SixelBand) {
    const int bandRows = height - y < SixelBand ? height - y : SixelBand;
    for (int r = 0; r < bandRows; ++r) ImageRow(g, width, height, y + r, rows[r]);
    PutSixelBand(out, rows, bandRows, width);
    if (y + SixelBand < height) PutChar(out, '-');
  }
  Put(out, "\x1b\\");
}

void PutKittyImage(TtyOut& out, const platform::GraphSurface& g, int width, int height) {
  char keys[64];
  std::snprintf(keys, sizeof keys, "a=T,f=24,s=%d,v=%d,q=2", width, height);
  Base64Blocks b{&out, true, keys, false, {}, 0};
  AddRgbRows(b, g, width, height);
  WriteBlock(b, true);
}

void PutIterm2Image(TtyOut& out, const platform::GraphSurface& g, int width, int height) {
  uint8_t head[TiffHeadSize];
  TiffHead(head, width, height);
  const long size = TiffHeadSize + 3L * width * height;
  Put(out, "\x1b]1337;File=inline=1;size=");
  PutNumber(out, size);
  Put(out, ";width=");
  PutNumber(out, width);
  Put(out, "px;height=");
  PutNumber(out, height);
  Put(out, "px;preserveAspectRatio=0:");
  Base64Blocks b{&out, false, nullptr, false, {}, 0};
  AddBytes(b, head, sizeof head);
  AddRgbRows(b, g, width, height);
  WriteBlock(b, true);
  PutChar(out, '\a');
}

}  // namespace terminal

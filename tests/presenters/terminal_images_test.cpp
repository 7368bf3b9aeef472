// The drawing as sixels, kitty and iTerm2 images, decoded back into pixels:
// the size is the screen's times a whole factor, every pixel one of the
// drawing's colours exactly where the screen has it; reduced, no line
// vanishes and the texts keep their glyphs whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "presenters/terminal/image_encoders.h"
#include "presenters/terminal/scaled_image.h"
#include "presenters/terminal_model.h"
#include "testkit/pc_fixture.h"

using namespace platform;
using namespace terminal;

namespace {

struct Image {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // 0xRRGGBB; 0xFF000000 where nothing was drawn
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};
constexpr uint32_t Unset = 0xFF000000;

int Number(const std::string& s, size_t& i) {
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
  return n;
}

// A sixel decoder for what a terminal draws: raster attributes, colour
// registers in percent (turned back into 0..255), repeats, "$" and "-".
Image DecodeSixels(const std::string& b, std::vector<int>& percents) {
  Image img;
  size_t i = b.find('q');
  EXPECT_EQ(b.compare(0, 2, "\x1bP"), 0);
  EXPECT_NE(i, std::string::npos);
  ++i;
  uint32_t palette[256] = {};
  int colour = 0, x = 0, band = 0;
  while (i < b.size() && b[i] != '\x1b') {
    const char c = b[i];
    if (c == '"') {
      ++i;
      Number(b, i), ++i, Number(b, i), ++i;  // aspect 1:1
      img.Width = Number(b, i);
      ++i;
      img.Height = Number(b, i);
      img.Pixels.assign(static_cast<size_t>(img.Width) * img.Height, Unset);
    } else if (c == '#') {
      ++i;
      colour = Number(b, i);
      if (i < b.size() && b[i] == ';') {
        ++i;
        EXPECT_EQ(Number(b, i), 2);  // RGB
        uint32_t rgb = 0;
        for (int k = 0; k < 3; ++k) {
          ++i;
          const int p = Number(b, i);
          percents.push_back(p);
          rgb = rgb << 8 | static_cast<uint32_t>(std::lround(p * 255 / 100.0));
        }
        palette[colour] = rgb;
      }
    } else if (c == '$') {
      x = 0, ++i;
    } else if (c == '-') {
      x = 0, band += 6, ++i;
    } else {
      int repeat = 1;
      if (c == '!') {
        ++i;
        repeat = Number(b, i);
      }
      const int bits = b[i++] - '?';
      for (int k = 0; k < repeat; ++k, ++x)
        for (int r = 0; r < 6; ++r)
          if (bits & (1 << r) && x < img.Width && band + r < img.Height)
            img.Pixels[static_cast<size_t>(band + r) * img.Width + x] = palette[colour];
    }
  }
  EXPECT_EQ(b.substr(i), "\x1b\\");
  return img;
}

std::string FromBase64(const std::string& text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t v = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    v = v << 6 | static_cast<uint32_t>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

Image FromRgb(const std::string& rgb, int width, int height) {
  Image img{width, height, {}};
  EXPECT_EQ(rgb.size(), static_cast<size_t>(width) * height * 3);
  for (size_t p = 0; p + 2 < rgb.size(); p += 3)
    img.Pixels.push_back(static_cast<uint32_t>(static_cast<uint8_t>(rgb[p])) << 16 |
                         static_cast<uint32_t>(static_cast<uint8_t>(rgb[p + 1])) << 8 |
                         static_cast<uint8_t>(rgb[p + 2]));
  return img;
}

// Kitty: pieces of at most 4096 base64 characters, each "m=1" but the last.
Image DecodeKitty(const std::string& b, std::string& keys) {
  std::string data;
  size_t at = 0;
  bool last = false;
  while (!last) {
    EXPECT_EQ(b.compare(at, 3, "\x1b_G"), 0) << "a piece at " << at;
    const size_t semi = b.find(';', at), end = b.find("\x1b\\", at);
    if (semi == std::string::npos || end == std::string::npos) break;
    const std::string control = b.substr(at + 3, semi - at - 3);
    if (at == 0) keys = control;
    last = control.find("m=0") != std::string::npos;
    EXPECT_TRUE(last || control.find("m=1") != std::string::npos) << control;
    EXPECT_LE(end - semi - 1, 4096u);
    data += b.substr(semi + 1, end - semi - 1);
    at = end + 2;
  }
  EXPECT_EQ(at, b.size());
  size_t i = keys.find("s=") + 2;
  const int w = Number(keys, i);
  i = keys.find("v=") + 2;
  const int h = Number(keys, i);
  return FromRgb(FromBase64(data), w, h);
}

uint32_t Little(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(s[at + static_cast<size_t>(k)]);
  return v;
}

// iTerm2: an uncompressed RGB TIFF file, read through its directory.
Image DecodeIterm2(const std::string& b, std::string& args) {
  EXPECT_EQ(b.compare(0, 10, "\x1b]1337;Fil"), 0);
  const size_t colon = b.find(':');
  args = b.substr(0, colon);
  EXPECT_EQ(b.back(), '\a');
  const std::string tiff = FromBase64(b.substr(colon + 1, b.size() - colon - 2));
  EXPECT_EQ(tiff.compare(0, 4, std::string("II*\0", 4)), 0);
  const size_t dir = Little(tiff, 4, 4);
  uint32_t width = 0, height = 0, offset = 0, bytes = 0, compression = 0, photometric = 0;
  for (uint32_t e = 0, n = Little(tiff, dir, 2); e < n; ++e) {
    const size_t at = dir + 2 + 12 * e;
    const uint32_t tag = Little(tiff, at, 2), type = Little(tiff, at + 2, 2);
    const uint32_t value = type == 3 ? Little(tiff, at + 8, 2) : Little(tiff, at + 8, 4);
    if (tag == 256) width = value;
    if (tag == 257) height = value;
    if (tag == 259) compression = value;
    if (tag == 262) photometric = value;
    if (tag == 273) offset = value;
    if (tag == 279) bytes = value;
  }
  EXPECT_EQ(compression, 1u);
  EXPECT_EQ(photometric, 2u);
  size_t sizeAt = args.find("size=") + 5;
  EXPECT_EQ(static_cast<size_t>(Number(args, sizeAt)), tiff.size());
  return FromRgb(tiff.substr(offset, bytes), static_cast<int>(width), static_cast<int>(height));
}

struct Drawing : testkit::PcFixture {
  Drawing() {
    testkit::StartWhiteDrawing(*Pc);
    SetColor(*Pc, 12);  // a frame, a curve, and texts: the drawing's parts
    Line(*Pc, 73, 450, 599, 450);
    Line(*Pc, 79, 29, 79, 456);
    SetColor(*Pc, 3);
    MoveTo(*Pc, 79, 240);
    for (int x = 80; x <= 599; ++x) LineTo(*Pc, x, 240 - static_cast<int>(200 * std::sin(x / 40.0)));
    SetColor(*Pc, 6);
    Line(*Pc, 100, 100, 500, 400);
    SetColor(*Pc, 12);
    SetTextJustify(*Pc, RightText, CenterText);
    OutTextXY(*Pc, 71, 29, "1.5E+01");
    SetTextJustify(*Pc, CenterText, TopText);
    OutTextXY(*Pc, 599, 458, "10");
  }
  uint32_t Rgb(int x, int y) const { return EgaRgb(Pc->Graph.Palette[Pc->Graph.Pixels[y][x]]); }
};

enum class Kind { Sixels, Kitty, Iterm2 };

Image Encode(const Drawing& d, Kind kind, int width, int height) {
  termtest::Captured out;
  std::string keys;
  std::vector<int> percents;
  switch (kind) {
    case Kind::Sixels: PutSixels(out.Out, d.Pc->Graph, width, height); return DecodeSixels(out.Take(), percents);
    case Kind::Kitty: PutKittyImage(out.Out, d.Pc->Graph, width, height); return DecodeKitty(out.Take(), keys);
    case Kind::Iterm2: PutIterm2Image(out.Out, d.Pc->Graph, width, height); return DecodeIterm2(out.Take(), keys);
  }
  return {};
}

const char* Name(Kind k) { return k == Kind::Sixels ? "sixels" : k == Kind::Kitty ? "kitty" : "iterm2"; }

// The same colour, within the whole percents a sixel palette is given in.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1) return false;
  return (a & 0xFF000000) == (b & 0xFF000000);
}

// Where screen column (or row) x lies in a reduced image of n pixels: the
// image pixel i whose span [i * size / n, (i + 1) * size / n) holds it.
std::vector<int> ImageIndexes(int n, int size) {
  std::vector<int> at(static_cast<size_t>(size));
  for (int i = 0; i < n; ++i)
    for (int x = i * size / n; x < (i + 1) * size / n; ++x) at[static_cast<size_t>(x)] = i;
  return at;
}

// Enlarged by a whole factor each pixel is its screen pixel, in its colour:
// exactly in kitty and iTerm2 images, within the percents in sixels.
TEST(TerminalImages, EnlargedEveryPixelIsItsScreenPixel) {
  const Drawing d;
  for (Kind kind : {Kind::Sixels, Kind::Kitty, Kind::Iterm2})
    for (int factor : {1, 2}) {
      const Image img = Encode(d, kind, 640 * factor, 480 * factor);
      ASSERT_EQ(img.Width, 640 * factor) << Name(kind);
      ASSERT_EQ(img.Height, 480 * factor) << Name(kind);
      int wrong = 0;
      for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x) {
          const uint32_t want = d.Rgb(x / factor, y / factor);
          wrong += kind == Kind::Sixels ? !Near(img.At(x, y), want) : img.At(x, y) != want;
        }
      EXPECT_EQ(wrong, 0) << Name(kind) << " x" << factor;
    }
}

TEST(TerminalImages, SixelsCarryTheScreensPaletteInPercent) {
  const Drawing d;
  termtest::Captured out;
  PutSixels(out.Out, d.Pc->Graph, 640, 480);
  std::vector<int> percents;
  DecodeSixels(out.Take(), percents);
  ASSERT_EQ(percents.size(), 48u);  // 16 registers of r, g, b
  for (int c = 0; c < 16; ++c) {
    const uint32_t rgb = EgaRgb(d.Pc->Graph.Palette[c]);
    for (int k = 0; k < 3; ++k) {
      const int level = static_cast<int>((rgb >> (16 - 8 * k)) & 0xFF);
      EXPECT_EQ(percents[static_cast<size_t>(3 * c + k)], std::lround(level * 100 / 255.0)) << "register " << c;
    }
  }
}

TEST(TerminalImages, KittyImagesComeInPiecesWithTheirSize) {
  const Drawing d;
  termtest::Captured out;
  PutKittyImage(out.Out, d.Pc->Graph, 640, 480);
  std::string keys;
  DecodeKitty(out.Take(), keys);
  EXPECT_NE(keys.find("a=T"), std::string::npos) << keys;
  EXPECT_NE(keys.find("f=24"), std::string::npos) << keys;
  EXPECT_NE(keys.find("s=640,v=480"), std::string::npos) << keys;
  termtest::Captured iterm;
  PutIterm2Image(iterm.Out, d.Pc->Graph, 640, 480);
  DecodeIterm2(iterm.Take(), keys);
  EXPECT_NE(keys.find("inline=1"), std::string::npos) << keys;
  EXPECT_NE(keys.find("width=640px;height=480px"), std::string::npos) << keys;
}

// Whether text `i`'s glyphs stand whole in the image with their box's top
// left at (left, top): every pixel of the glyphs in the text's colour, the
// rest of the box as the drawing shows it without its texts.
bool GlyphsAt(const Drawing& d, const Image& img, int i, int left, int top) {
  const GraphSurface& g = d.Pc->Graph;
  const GraphText& t = g.Texts[i];
  const TextBox b = GraphTextBox(t);
  const uint32_t ink = EgaRgb(g.Palette[t.Color]);
  if (left < 0 || top < 0 || left + b.Width > img.Width || top + b.Height > img.Height) return false;
  std::vector<uint8_t> under(static_cast<size_t>(img.Width));
  for (int dy = 0; dy < b.Height; ++dy) {
    ScaledRow(g, img.Width, img.Height, top + dy, true, under.data());
    for (int dx = 0; dx < b.Width; ++dx) {
      const bool glyph = g.Pixels[b.Top + dy][b.Left + dx] == t.Color;
      const bool inked = Near(img.At(left + dx, top + dy), ink);
      if (glyph ? !inked : inked != (under[static_cast<size_t>(left + dx)] == t.Color)) return false;
    }
  }
  return true;
}

// Reduced, every screen pixel of a line falls in an image pixel that is
// drawn too, every image pixel has one of the drawing's colours, and the
// texts keep their glyphs whole (shrunk, "14" would read as "19"): each
// stands at its own size where the reduction puts its justified edge, the
// right edge of "1.5E+01" and the top centre of "10", or as near as the
// whole text fits.
TEST(TerminalImages, ReducedNoLineVanishesAndTextsStayWhole) {
  const Drawing d;
  const uint32_t colours[] = {0xFFFFFF, 0xFF5555, 0x00AAAA, 0xAA5500};
  const GraphSurface& g = d.Pc->Graph;
  ASSERT_EQ(g.TextCount, 2);
  const TextBox right = GraphTextBox(g.Texts[0]), centred = GraphTextBox(g.Texts[1]);
  for (Kind kind : {Kind::Sixels, Kind::Kitty, Kind::Iterm2})
    for (int width : {537, 400, 213}) {
      const int height = width * 3 / 4;
      const Image img = Encode(d, kind, width, height);
      ASSERT_EQ(img.Width, width);
      const std::vector<int> across = ImageIndexes(width, GraphWidth), down = ImageIndexes(height, GraphHeight);
      int lost = 0, foreign = 0;
      for (int y = 0; y < GraphHeight; ++y)
        for (int x = 0; x < GraphWidth; ++x) {
          bool inText = false;
          for (const TextBox& b : {right, centred})
            inText = inText || (x >= b.Left && x < b.Left + b.Width && y >= b.Top && y < b.Top + b.Height);
          if (g.Pixels[y][x] != 0 && !inText)
            lost += Near(img.At(across[static_cast<size_t>(x)], down[static_cast<size_t>(y)]), 0xFFFFFF);
        }
      for (uint32_t p : img.Pixels) {
        bool known = false;
        for (uint32_t c : colours) known = known || Near(p, c);
        foreign += !known;
      }
      EXPECT_EQ(lost, 0) << Name(kind) << " " << width;
      EXPECT_EQ(foreign, 0) << Name(kind) << " " << width;
      const double f = width / 640.0;
      // Where the whole text would reach past the left edge, it starts there.
      const int rightLeft = std::max(0, static_cast<int>(std::lround((right.Left + right.Width) * f)) - right.Width);
      const int rightTop = static_cast<int>(std::lround((right.Top + right.Height / 2.0) * f - right.Height / 2.0));
      const int centredLeft = static_cast<int>(
          std::lround((centred.Left + centred.Width / 2.0) * f - centred.Width / 2.0));
      const int centredTop = static_cast<int>(std::lround(centred.Top * f));
      struct Place {
        int Text, Left, Top;
      } places[] = {{0, rightLeft, rightTop}, {1, centredLeft, centredTop}};
      for (const Place& p : places) {
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
          for (int dx = -1; dx <= 1 && !found; ++dx) found = GlyphsAt(d, img, p.Text, p.Left + dx, p.Top + dy);
        EXPECT_TRUE(found) << Name(kind) << " " << width << ": text " << g.Texts[p.Text].Chars << " not whole at ("
                           << p.Left << ", " << p.Top << ")";
      }
    }
}

}  // namespace

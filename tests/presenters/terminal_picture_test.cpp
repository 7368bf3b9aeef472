// The drawing as braille symbols: which cells show ink, in which colour,
// read back from the very bytes the terminal would get.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "platform/pc.h"
#include "presenters/script/presenter.h"
#include "presenters/terminal/picture.h"
#include "testkit/session.h"

using namespace platform;
using namespace terminal;

namespace {

constexpr int White = 15;  // ANSI bright white, the drawing's background (palette value 63)

// One terminal cell as the user sees it: the colour of its dots (if any)
// and of the paper around them, as ANSI colour numbers (-1 = default).
struct Cell {
  char32_t Glyph = U' ';
  int Ink = -1;
  int Paper = -1;
  bool Dots() const { return Glyph > 0x2800 && Glyph <= 0x28FF; }
  bool Blank() const { return !Dots() && Paper == White; }
  // The colour that is not the background paper.
  int Colour() const { return Paper != White ? Paper : Ink; }
};

struct Screen {
  int Width, Height;
  std::vector<Cell> Cells;
  Cell& At(int c, int r) { return Cells[static_cast<size_t>(r) * Width + c]; }
};

// Follows cursor placements, SGR colours (16-colour forms and reverse) and
// UTF-8 text over a screen of width x height cells.
Screen ReadTerminal(const std::string& bytes, int width, int height) {
  Screen s{width, height, std::vector<Cell>(static_cast<size_t>(width) * height)};
  int row = 0, col = 0, fg = -1, bg = -1;
  bool reverse = false;
  for (size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> args{0};
      while (j < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';')) {
        if (bytes[j] == ';') args.push_back(0);
        else args.back() = args.back() * 10 + (bytes[j] - '0');
        ++j;
      }
      const char final = j < bytes.size() ? bytes[j] : 0;
      if (final == 'H') {
        row = args[0] - 1;
        col = args.size() > 1 ? args[1] - 1 : 0;
      } else if (final == 'm') {
        for (int a : args) {
          if (a == 0) fg = bg = -1, reverse = false;
          else if (a == 7) reverse = true;
          else if (a == 27) reverse = false;
          else if (a >= 30 && a <= 37) fg = a - 30;
          else if (a >= 90 && a <= 97) fg = a - 90 + 8;
          else if (a == 39) fg = -1;
          else if (a >= 40 && a <= 47) bg = a - 40;
          else if (a >= 100 && a <= 107) bg = a - 100 + 8;
          else if (a == 49) bg = -1;
        }
      }
      i = j + 1;
      continue;
    }
    if (bytes[i] == '\n') {
      ++row, col = 0, ++i;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    const int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    char32_t u = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) u = (u << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    i += len;
    if (row >= 0 && row < height && col >= 0 && col < width)
      s.At(col, row) = Cell{u, reverse ? bg : fg, reverse ? fg : bg};
    ++col;
  }
  return s;
}

// The braille setup of a test, given back at its end.
struct Symbols {
  PictureSetup Setup = SymbolPictureSetup(false);
  ~Symbols() { ClosePictureSetup(Setup); }
};

struct Drawing {
  script::ScriptPresenter script;
  std::unique_ptr<Pc> pc = std::make_unique<Pc>();
  Drawing() {
    ResetPc(*pc, &script);
    int16_t driver = 0, mode = 0;
    InitGraph(*pc, driver, mode, "");
    SetBackgroundPalette(*pc, 63);
    ClearDevice(*pc);
  }
  // Whether any pixel of the cell's area (on a width x height picture) is drawn,
  // and the colour drawn if there is only one.
  int DrawnIn(int c, int r, int width, int height, bool& drawn) const {
    int colour = -1;
    drawn = false;
    for (int y = r * GraphHeight / height; y < (r + 1) * GraphHeight / height; ++y)
      for (int x = c * GraphWidth / width; x < (c + 1) * GraphWidth / width; ++x) {
        const int p = pc->Graph.Pixels[y][x];
        if (p == 0) continue;
        colour = drawn && colour != p ? 16 : p;
        drawn = true;
      }
    return colour;
  }
};

// Renders the drawing in braille on width x height cells and checks each
// cell against the pixels of its area: drawn pixels show ink (in their
// colour where the cell holds only one), an empty area is blank paper.
// Returns how many cells hold the curve colour (cyan) alone.
int ExpectCellsMatchPixels(const Drawing& d, int width, int height) {
  const Symbols symbols;
  const Screen s = ReadTerminal(PictureBytes(symbols.Setup, *d.pc, width, height, 0, 0, true), width, height);
  int curveCells = 0;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      bool drawn;
      const int colour = d.DrawnIn(c, r, width, height, drawn);
      const Cell& cell = s.Cells[static_cast<size_t>(r) * width + c];
      SCOPED_TRACE("cell " + std::to_string(c + 1) + "," + std::to_string(r + 1));
      EXPECT_EQ(!cell.Blank(), drawn);
      if (colour == 3) {
        ++curveCells;
        EXPECT_EQ(cell.Colour(), 6);  // ANSI cyan
      }
      if (colour == 12) {
        EXPECT_EQ(cell.Colour(), 9);  // ANSI bright red
      }
      if (colour == 14) {
        EXPECT_EQ(cell.Colour(), 11);  // ANSI bright yellow
      }
    }
  return curveCells;
}

// The program's own drawing of X*SIN(X) over 0..10, taken from the
// graphics screen at the drawing's key wait. First in this file: the
// session's child is forked before libchafa has run in this process, so a
// leak checker in the child finds nothing of libchafa's.
TEST(TerminalPicture, TheDrawingOfXSinXShowsWhereItsPixelsAre) {
  const testkit::SessionResult r = testkit::RunSession("xX*SIN(X)<Enter><Enter><Enter><Enter><C-End>s");
  ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
  std::string png;
  for (const std::string& name : r.Snapshots)
    if (png.empty() && name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) png = r.Dir + "/" + name;
  ASSERT_FALSE(png.empty()) << "no drawing";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, static_cast<unsigned>(GraphWidth));
  ASSERT_EQ(image.height, static_cast<unsigned>(GraphHeight));
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  testkit::RemoveDir(r.Dir);
  // Back to colour numbers; white is the background.
  Drawing d;
  for (int y = 0; y < GraphHeight; ++y)
    for (int x = 0; x < GraphWidth; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * GraphWidth + x) * 3];
      const uint32_t value = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
      uint8_t colour = 0;
      for (uint8_t c = 1; c < 15; ++c)
        if (EgaRgb(DefaultPalette[c]) == value) colour = c;
      d.pc->Graph.Pixels[y][x] = colour;
    }
  EXPECT_GT(ExpectCellsMatchPixels(d, 80, 30), 60);
}

TEST(TerminalPicture, EveryDrawnCellShowsInkAndEveryOtherIsBlank) {
  Drawing d;
  Pc& pc = *d.pc;
  SetColor(pc, 12);  // the frame in light red
  Line(pc, 40, 20, 600, 20);
  Line(pc, 600, 20, 600, 440);
  Line(pc, 600, 440, 40, 440);
  Line(pc, 40, 440, 40, 20);
  SetColor(pc, 3);  // a curve in cyan, one pixel thin
  MoveTo(pc, 60, 230);
  for (int x = 60; x <= 580; x += 2) LineTo(pc, x, 230 - static_cast<int>(180 * std::sin((x - 60) / 60.0)));
  PutPixel(pc, 620, 470, 14);  // one lone yellow pixel
  EXPECT_GT(ExpectCellsMatchPixels(d, 80, 30), 60);
}

TEST(TerminalPicture, PrintedOnTheNormalScreenTheRowsFollowOneAnother) {
  Drawing d;
  SetColor(*d.pc, 1);
  Line(*d.pc, 0, 0, 639, 479);
  const Symbols symbols;
  const std::string bytes = PictureBytes(symbols.Setup, *d.pc, 40, 15, 0, 0, false);
  EXPECT_EQ(bytes.find("H"), std::string::npos);  // no cursor placement
  int lines = 0;
  for (char c : bytes) lines += c == '\n';
  EXPECT_EQ(lines, 15);
  const Screen s = ReadTerminal(bytes, 40, 15);
  EXPECT_TRUE(s.Cells.front().Dots());  // the diagonal's ends
  EXPECT_TRUE(s.Cells.back().Dots());
}

struct SizeCase {
  const char* Id;
  PictureKind Kind;
  int Columns, Rows, CellWidth, CellHeight;
  int Width, Height;
};

TEST(TerminalPicture, SizeFitsTheTerminalWithTheAspectKept) {
  const SizeCase cases[] = {
      {"wide-pane", PictureKind::Symbols, 100, 30, 0, 0, 80, 30},
      {"exact-pc-screen", PictureKind::Symbols, 80, 30, 8, 16, 80, 30},
      {"tall-pane", PictureKind::Symbols, 80, 60, 0, 0, 80, 30},
      {"square-cells", PictureKind::Symbols, 100, 100, 10, 10, 100, 75},
      {"sixels-keep-last-row-free", PictureKind::Sixels, 100, 31, 8, 16, 80, 30},
  };
  for (const SizeCase& c : cases) {
    Symbols symbols;
    symbols.Setup.Kind = c.Kind;
    int w, h;
    PictureCells(symbols.Setup, c.Columns, c.Rows, c.CellWidth, c.CellHeight, w, h);
    EXPECT_EQ(w, c.Width) << c.Id;
    EXPECT_EQ(h, c.Height) << c.Id;
  }
}

}  // namespace

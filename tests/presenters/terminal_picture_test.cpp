// The drawing as braille symbols with its texts as characters, read back
// from the very bytes the terminal would get through a small terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/pc.h"
#include "plotting/plot_rig.h"
#include "presenters/terminal/braille.h"
#include "presenters/terminal/picture.h"
#include "presenters/terminal_model.h"
#include "testkit/pc_fixture.h"

using namespace platform;
using namespace terminal;

namespace {

constexpr long White = 15;  // ANSI bright white: the drawing's background (palette value 63)
constexpr char32_t Braille = 0x2800;

struct Drawing : testkit::PcFixture {
  Drawing() { testkit::StartWhiteDrawing(*Pc); }
};

bool Dots(const termtest::Cell& c) { return c.Glyph > Braille && c.Glyph <= Braille + 0xFF; }
bool Blank(const termtest::Cell& c) { return c.Glyph == U' ' && c.Paper == White; }

// The picture in width x height cells (16 ANSI colours unless told), as the
// terminal shows it.
termtest::Terminal Shown(const GraphSurface& g, int width, int height, ColourMode mode = ColourMode::Sixteen) {
  termtest::Captured out;
  PutBraille(out.Out, g, mode, width, height, true);
  termtest::Terminal t(width, height);
  t.Feed(out.Take());
  return t;
}

// Whether the cell's area (on a width x height picture) holds drawn pixels,
// and their colour if it is one only (16 when several).
int DrawnIn(const GraphSurface& g, int c, int r, int width, int height, bool& drawn) {
  int colour = -1;
  drawn = false;
  for (int y = r * GraphHeight / height; y < (r + 1) * GraphHeight / height; ++y)
    for (int x = c * GraphWidth / width; x < (c + 1) * GraphWidth / width; ++x) {
      const int p = g.Pixels[y][x];
      if (p == 0) continue;
      colour = drawn && colour != p ? 16 : p;
      drawn = true;
    }
  return colour;
}

// Each cell against the pixels of its area: drawn pixels show dots (in
// their colour where the cell holds only one), an empty area is blank
// paper. Returns how many cells hold the curve colour (cyan) alone.
int ExpectCellsMatchPixels(const GraphSurface& g, int width, int height) {
  const termtest::Terminal t = Shown(g, width, height);
  int curveCells = 0;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      bool drawn;
      const int colour = DrawnIn(g, c, r, width, height, drawn);
      const termtest::Cell& cell = t.At(c, r);
      SCOPED_TRACE("cell " + std::to_string(c + 1) + "," + std::to_string(r + 1));
      EXPECT_EQ(!Blank(cell), drawn);
      EXPECT_EQ(Dots(cell), drawn);
      if (!drawn) continue;
      EXPECT_EQ(cell.Paper, White);
      const long ansi = colour == 3 ? 6 : colour == 12 ? 9 : colour == 14 ? 11 : -2;  // cyan, bright red, yellow
      if (ansi != -2) {
        EXPECT_EQ(cell.Ink, ansi);
      }
      curveCells += colour == 3;
    }
  return curveCells;
}

TEST(TerminalPicture, EveryDrawnCellShowsDotsAndEveryOtherIsBlank) {
  Drawing d;
  Pc& pc = *d.Pc;
  SetColor(pc, 12);  // the frame in light red
  Line(pc, 40, 20, 600, 20);
  Line(pc, 600, 20, 600, 440);
  Line(pc, 600, 440, 40, 440);
  Line(pc, 40, 440, 40, 20);
  SetColor(pc, 3);  // a curve in cyan, one pixel thin
  MoveTo(pc, 60, 230);
  for (int x = 60; x <= 580; x += 2) LineTo(pc, x, 230 - static_cast<int>(180 * std::sin((x - 60) / 60.0)));
  PutPixel(pc, 620, 470, 14);  // one lone yellow pixel
  for (const int width : {80, 40, 160}) {
    SCOPED_TRACE("width " + std::to_string(width));
    EXPECT_GT(ExpectCellsMatchPixels(pc.Graph, width, width * 3 / 8), width / 2);
  }
}

// A line one pixel wide along a cell's edge is one row or column of dots:
// thin and unbroken, never a bar of whole cells.
TEST(TerminalPicture, LinesAlongCellEdgesStayThin) {
  struct Case {
    const char* Id;
    int X1, Y1, X2, Y2;
    int Column, Row;  // the cells the line must run through (-1: all along)
    char32_t Pattern;
  } cases[] = {
      {"top-edge-of-row-2", 0, 16, 639, 16, -1, 1, Braille + 0x09},       // dots 1 and 4
      {"bottom-edge-of-row-1", 0, 15, 639, 15, -1, 0, Braille + 0xC0},    // dots 7 and 8
      {"left-edge-of-column-3", 16, 0, 16, 479, 2, -1, Braille + 0x47},   // dots 1, 2, 3, 7
      {"right-edge-of-column-3", 23, 0, 23, 479, 2, -1, Braille + 0xB8},  // dots 4, 5, 6, 8
  };
  for (const Case& c : cases) {
    Drawing d;
    SetColor(*d.Pc, 12);
    Line(*d.Pc, c.X1, c.Y1, c.X2, c.Y2);
    const termtest::Terminal t = Shown(d.Pc->Graph, 80, 30);
    for (int r = 0; r < 30; ++r)
      for (int col = 0; col < 80; ++col) {
        const bool onLine = (c.Row < 0 || r == c.Row) && (c.Column < 0 || col == c.Column);
        EXPECT_EQ(t.At(col, r).Glyph, onLine ? c.Pattern : U' ') << c.Id << " at " << col << "," << r;
        if (onLine) {
          EXPECT_EQ(t.At(col, r).Ink, 9) << c.Id;
        }
      }
  }
}

// Where lines of two colours meet in one cell, the cell takes the colour
// of most of its dots, on the drawing's white.
TEST(TerminalPicture, ACellTakesTheColourOfMostOfItsDots) {
  Drawing d;
  Pc& pc = *d.Pc;
  SetColor(pc, 3);
  Line(pc, 80, 160, 80, 175);  // 4 dots down the left column of cell (10, 10)
  SetColor(pc, 12);
  Line(pc, 84, 160, 84, 167);  // 2 dots in its right column
  SetColor(pc, 14);
  Line(pc, 160, 160, 167, 160);  // cell (20, 10): 2 yellow dots in its top row
  SetColor(pc, 1);
  PutPixel(pc, 160, 175, 1);  // and 1 blue dot
  const termtest::Terminal t = Shown(pc.Graph, 80, 30);
  EXPECT_EQ(t.At(10, 10).Glyph, Braille + 0x47 + 0x18);
  EXPECT_EQ(t.At(10, 10).Ink, 6);  // cyan
  EXPECT_EQ(t.At(10, 10).Paper, White);
  EXPECT_EQ(t.At(20, 10).Glyph, Braille + 0x09 + 0x40);
  EXPECT_EQ(t.At(20, 10).Ink, 11);  // bright yellow
}

struct LabelCase {
  const char* Id;
  int Horiz, Vert, X, Y;
  const char* Text;
  int Width, Height;  // the picture's cells
  int Column, Row;    // where the text's first character stands (0-based)
};

// Each text stands as one run of characters in its colour on white, placed
// by its justification at the nearest cells, whatever the cells' size;
// none of its glyphs' pixels remains as dots around it.
TEST(TerminalPicture, TextsStandAsCharactersAtTheirNearestCells) {
  const LabelCase cases[] = {
      // The axis values of the drawing on an 80 x 30 picture (cells of 8 x 16).
      {"y-high-right-centre", RightText, CenterText, 71, 29, "8", 80, 30, 8, 1},
      {"y-low-right-centre", RightText, CenterText, 71, 450, "-6", 80, 30, 7, 28},
      {"x-low-centre-top", CenterText, TopText, 79, 458, "0", 80, 30, 9, 29},
      {"x-high-centre-top", CenterText, TopText, 599, 458, "10", 80, 30, 74, 29},
      {"left-bottom", LeftText, BottomText, 100, 200, "ABC", 80, 30, 13, 12},
      // Cells wider than a letter: "10" stays "10".
      {"wide-cells", CenterText, TopText, 599, 458, "10", 40, 15, 36, 14},
      {"wide-cells-right", RightText, CenterText, 71, 29, "1.5E+01", 40, 15, 0, 0},
      // Cells narrower than a letter.
      {"narrow-cells", CenterText, TopText, 599, 458, "10", 160, 60, 149, 57},
      // Kept whole on the picture at its edges.
      {"cut-at-right-edge", LeftText, CenterText, 630, 100, "1234", 80, 30, 76, 6},
      {"cut-at-left-edge", RightText, CenterText, 8, 100, "-1.5E+01", 80, 30, 0, 6},
  };
  for (const LabelCase& c : cases) {
    Drawing d;
    Pc& pc = *d.Pc;
    SetColor(pc, 12);
    SetTextJustify(pc, c.Horiz, c.Vert);
    OutTextXY(pc, c.X, c.Y, c.Text);
    const termtest::Terminal t = Shown(pc.Graph, c.Width, c.Height);
    const int n = static_cast<int>(std::string(c.Text).size());
    EXPECT_EQ(t.Text(c.Column, c.Row, n), c.Text) << c.Id;
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(t.At(c.Column + k, c.Row).Ink, 9) << c.Id;
      EXPECT_EQ(t.At(c.Column + k, c.Row).Paper, White) << c.Id;
    }
    int blank = 0;
    for (const termtest::Cell& cell : t.Cells) blank += Blank(cell);
    EXPECT_EQ(blank, c.Width * c.Height - n) << c.Id << ": only the text's characters are not blank";
  }
}

// A line crossing a text's cells gives way to it and goes on at both sides;
// a curve number's leading space lets the dots under it show.
TEST(TerminalPicture, ALineCrossingATextGivesWay) {
  Drawing d;
  Pc& pc = *d.Pc;
  SetColor(pc, 3);
  Line(pc, 0, 100, 639, 100);  // along row 6 of an 80 x 30 picture
  SetColor(pc, 4);
  SetTextJustify(pc, LeftText, CenterText);
  MoveTo(pc, 320, 100);
  OutText(pc, " 2");
  const termtest::Terminal t = Shown(pc.Graph, 80, 30);
  EXPECT_EQ(t.Text(41, 6, 1), "2");
  EXPECT_EQ(t.At(41, 6).Ink, 1);  // ANSI red
  for (int c = 0; c < 80; ++c)
    if (c != 41) {
      EXPECT_TRUE(Dots(t.At(c, 6))) << "column " << c;
    }
  EXPECT_EQ(t.At(40, 6).Ink, 6);
}

// The program's own drawing of two curves: the axis end values and the
// curve numbers stand as text, in the frame's and the curves' colours.
TEST(TerminalPicture, TheDrawingsNumbersCanBeRead) {
  plottest::PlotRig r;
  using plottest::Code;
  r.Formula(1, Code().X().X().Item(compiler::ItemSin).Item(compiler::ItemTimes), 0, 10);
  r.Formula(2, Code().X().Item(compiler::ItemCos).Literal(3).Item(compiler::ItemTimes), 0, 10);
  r.Draw();
  const termtest::Terminal t = Shown(r.Pc->Graph, 80, 30, ColourMode::Direct);
  struct Want {
    const char* Id;
    int Column, Row;
    std::string Text;
    uint32_t Rgb;
  } wants[] = {
      {"y-high", 8, 1, "8", 0xFF5555},    {"y-low", 7, 28, "-6", 0xFF5555},   {"x-low", 9, 29, "0", 0xFF5555},
      {"x-high", 74, 29, "10", 0xFF5555}, {"curve-1", 76, 26, "1", 0x00AAAA}, {"curve-2", 76, 21, "2", 0xAA0000},
  };
  for (const Want& w : wants) {
    EXPECT_EQ(t.Text(w.Column, w.Row, static_cast<int>(w.Text.size())), w.Text) << w.Id << "\n" << t.Dump();
    EXPECT_EQ(t.At(w.Column, w.Row).Ink, termtest::Rgb(w.Rgb)) << w.Id;
    EXPECT_EQ(t.At(w.Column, w.Row).Paper, termtest::Rgb(0xFFFFFF)) << w.Id;
  }
  // Nothing else on the picture is a letter or digit: every other text was
  // drawn as these characters, not as dots beside them.
  int characters = 0;
  for (const termtest::Cell& c : t.Cells) characters += c.Glyph > U' ' && c.Glyph < 0x80;
  EXPECT_EQ(characters, 8);
}

TEST(TerminalPicture, PrintedOnTheNormalScreenTheRowsFollowOneAnother) {
  Drawing d;
  SetColor(*d.Pc, 1);
  Line(*d.Pc, 0, 0, 639, 479);
  termtest::Captured out;
  PutBraille(out.Out, d.Pc->Graph, ColourMode::Sixteen, 40, 15, false);
  const std::string bytes = out.Take();
  EXPECT_EQ(bytes.find("H"), std::string::npos);  // no cursor placement
  int lines = 0;
  for (char c : bytes) lines += c == '\n';
  EXPECT_EQ(lines, 15);
  termtest::Terminal t(40, 15);
  t.Feed(bytes);
  EXPECT_TRUE(Dots(t.Cells.front()));  // the diagonal's ends
  EXPECT_TRUE(Dots(t.Cells.back()));
}

struct SizeCase {
  const char* Id;
  PictureArea Area;
  int Width, Height;
};

TEST(TerminalPicture, SymbolsFitTheTerminalWithTheAspectKept) {
  const SizeCase cases[] = {
      {"wide-pane", {100, 30, 0, 0}, 80, 30},
      {"exact-pc-screen", {80, 30, 8, 16}, 80, 30},
      {"tall-pane", {80, 60, 0, 0}, 80, 30},
      {"square-cells", {100, 100, 10, 10}, 100, 75},
  };
  for (const SizeCase& c : cases) {
    int w, h;
    SymbolCells(c.Area, w, h);
    EXPECT_EQ(w, c.Width) << c.Id;
    EXPECT_EQ(h, c.Height) << c.Id;
  }
}

struct PixelSizeCase {
  const char* Id;
  PictureSetup Setup;
  PictureArea Area;
  int Width, Height;
};

// An image is the screen times the largest whole factor that fits above
// the last row; only where not even 640 x 480 fits is it reduced.
TEST(TerminalPicture, ImagesAreScaledByAWholeFactorWhereTheyFit) {
  const PictureSetup sixels{PictureKind::Sixels, 0, 0}, kitty{PictureKind::Kitty, 0, 0};
  const PixelSizeCase cases[] = {
      {"exact-fit", kitty, {80, 31, 8, 16}, 640, 480},
      {"twice", kitty, {170, 62, 8, 16}, 1280, 960},
      {"not-quite-twice", kitty, {159, 80, 8, 16}, 640, 480},
      {"unknown-cells-8x16", kitty, {100, 32, 0, 0}, 640, 480},
      {"three-times", sixels, {400, 100, 6, 15}, 1920, 1440},
      {"sixel-limit-of-the-terminal", {PictureKind::Sixels, 1000, 1000}, {400, 100, 6, 15}, 640, 480},
      {"reduced-100x32-xterm", sixels, {100, 32, 6, 13}, 537, 402},
      {"reduced-by-height", sixels, {100, 20, 8, 16}, 405, 303},
  };
  for (const PixelSizeCase& c : cases) {
    int w, h;
    ImagePixels(c.Setup, c.Area, w, h);
    EXPECT_EQ(w, c.Width) << c.Id;
    EXPECT_EQ(h, c.Height) << c.Id;
  }
}

}  // namespace

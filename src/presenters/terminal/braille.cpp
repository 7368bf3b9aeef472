#include "presenters/terminal/braille.h"

#include <cstring>

#include "platform/cp865.h"
#include "platform/graph_surface.h"
#include "presenters/terminal/scaled_image.h"

namespace terminal {

namespace {

// The bit of each dot (column 0..1, row 0..3) in a braille character.
constexpr uint8_t DotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
constexpr char32_t BrailleBlank = 0x2800;

// Divides and rounds to the nearest whole number (halves upwards).
int RoundedDivide(long a, long b) {
  const long q = a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
  return static_cast<int>(q);
}

// One row of cells as it will be shown.
struct CellRow {
  char32_t Glyph[BrailleColumnsMax];
  uint8_t Colour[BrailleColumnsMax];
};

// The dots of cell row `r`, each cell in the colour most of its dots have
// (the lowest colour number among equals).
void DotCells(const platform::GraphSurface& g, int width, int height, int r, CellRow& cells) {
  static_assert(2 * BrailleColumnsMax <= ScaledWidthMax, "a row of dots fits a scaled row");
  uint8_t dots[4][2 * BrailleColumnsMax];
  for (int dy = 0; dy < 4; ++dy) ScaledRow(g, width * 2, height * 4, r * 4 + dy, true, dots[dy]);
  for (int c = 0; c < width; ++c) {
    uint8_t bits = 0;
    int count[16] = {};
    for (int dy = 0; dy < 4; ++dy)
      for (int dx = 0; dx < 2; ++dx) {
        const uint8_t colour = dots[dy][c * 2 + dx];
        if (colour == 0) continue;
        bits |= DotBit[dy][dx];
        ++count[colour];
      }
    uint8_t colour = 0;
    for (uint8_t k = 1; k < 16; ++k)
      if (count[k] > count[colour]) colour = k;
    cells.Glyph[c] = BrailleBlank + bits;
    cells.Colour[c] = colour;
  }
}

// The listed texts that stand on row `r` replace the cells under their
// characters; a space lets the dots under it show.
void TextCells(const platform::GraphSurface& g, int width, int height, int r, CellRow& cells) {
  for (int i = 0; i < g.TextCount; ++i) {
    const platform::GraphText& t = g.Texts[i];
    if (t.Direction != platform::HorizDir) continue;
    int row, column;
    BrailleTextCell(g, i, width, height, row, column);
    if (row != r) continue;
    for (int k = 0; k < t.Length; ++k) {
      const int c = column + k;
      const uint8_t ch = static_cast<uint8_t>(t.Chars[k]);
      if (c < 0 || c >= width || ch == ' ' || ch == 0) continue;
      cells.Glyph[c] = platform::Cp865Unicode[ch];
      cells.Colour[c] = t.Color;
    }
  }
}

void PutColours(TtyOut& out, ColourMode mode, uint32_t ink, uint32_t paper) {
  if (mode == ColourMode::None) return;
  Put(out, "\x1b[0m");
  PutSgrColour(out, mode, false, ink);
  PutSgrColour(out, mode, true, paper);
}

}  // namespace

void BrailleTextCell(const platform::GraphSurface& g, int text, int width, int height, int& row, int& column) {
  const platform::GraphText& t = g.Texts[text];
  const platform::TextBox b = platform::GraphTextBox(t);
  const long w = width, h = height, gw = platform::GraphWidth, gh = platform::GraphHeight;
  // Across: the justified edge (or the centre) at the nearest cell boundary.
  switch (t.HorizJustify) {
    case platform::LeftText: column = RoundedDivide(b.Left * w, gw); break;
    case platform::RightText: column = RoundedDivide((b.Left + b.Width) * w, gw) - t.Length; break;
    default: column = RoundedDivide((2 * b.Left + b.Width) * w - t.Length * gw, 2 * gw); break;
  }
  // Down: the top or bottom edge at the nearest row boundary, or the row
  // that holds the centre.
  switch (t.VertJustify) {
    case platform::TopText: row = RoundedDivide(b.Top * h, gh); break;
    case platform::BottomText: row = RoundedDivide((b.Top + b.Height) * h, gh) - 1; break;
    default: row = static_cast<int>((2 * b.Top + b.Height) * h / (2 * gh)); break;
  }
  // The whole text stays on the picture where it can.
  if (column + t.Length > width) column = width - t.Length;
  if (column < 0) column = 0;
  if (row >= height) row = height - 1;
  if (row < 0) row = 0;
}

void PutBraille(TtyOut& out, const platform::GraphSurface& g, ColourMode mode, int width, int height, bool placed) {
  if (width > BrailleColumnsMax) width = BrailleColumnsMax;
  const uint32_t paper = platform::EgaRgb(g.Palette[0]);
  CellRow cells;
  for (int r = 0; r < height; ++r) {
    DotCells(g, width, height, r, cells);
    TextCells(g, width, height, r, cells);
    if (placed) {
      Put(out, "\x1b[");
      PutNumber(out, r + 1);
      Put(out, ";1H");
    }
    int shown = -1;  // the colour number in force
    for (int c = 0; c < width; ++c) {
      const char32_t glyph = cells.Glyph[c] == BrailleBlank ? U' ' : cells.Glyph[c];
      const int colour = glyph == U' ' ? (shown < 0 ? 0 : shown) : cells.Colour[c];
      if (colour != shown) {
        PutColours(out, mode, platform::EgaRgb(g.Palette[colour]), paper);
        shown = colour;
      }
      PutUtf8(out, glyph);
    }
    Put(out, placed ? "\x1b[0m" : "\x1b[0m\n");
  }
}

}  // namespace terminal

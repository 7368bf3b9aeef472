// The text screen in exact colours, read back through a small terminal
// that follows cursor placement, clearing, 24-bit SGR and UTF-8.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "presenters/script/presenter.h"
#include "presenters/terminal/truecolor.h"

using namespace platform;
using namespace terminal;

namespace {

// Colours are held as 0xRRGGBB, the form in which the tables of wanted cells give them.
struct Cell {
  char32_t Glyph = U'?';  // never written
  uint32_t Fg = 0, Bg = 0;
};

// The cells, the cursor and the current colours live on from one Feed to the next, as on a real
// terminal; only Written starts again. That is what lets a test feed a partial redraw and still
// find the earlier picture around it.
struct Terminal {
  std::vector<Cell> Cells = std::vector<Cell>(ScreenRows * ScreenColumns);
  int Row = 0, Col = 0;
  uint32_t Fg = 0, Bg = 0;
  bool CursorShown = false;
  int Written = 0;  // cells written by the last bytes

  // Takes the PC's 1-based places, while Row and Col count from 0: column 40, row 12 is looked up
  // as row 11, column 39.
  Cell& At(int column, int row) { return Cells[static_cast<size_t>(row - 1) * ScreenColumns + column - 1]; }

  void Feed(const std::string& b) {
    Written = 0;
    for (size_t i = 0; i < b.size();) {
      if (b[i] == '\x1b') {
        // Steps over the escape character and the bracket after it, so each escape is read as a
        // control sequence with parameters.
        size_t j = i + 2;
        const bool priv = j < b.size() && b[j] == '?';
        if (priv) ++j;
        // Starts with one zero so that a sequence without parameters, such as a bare "m", reads as
        // parameter 0, the reset.
        std::vector<int> n{0};
        for (; j < b.size() && (std::isdigit(static_cast<unsigned char>(b[j])) || b[j] == ';'); ++j)
          if (b[j] == ';') n.push_back(0);
          else n.back() = n.back() * 10 + (b[j] - '0');
        Control(b[j], n, priv);
        i = j + 1;
        continue;
      }
      const unsigned char c = static_cast<unsigned char>(b[i]);
      // The lead byte tells the length: for C3 A5 it is 2, the mask 0x7F >> 2 keeps 3, and 3 << 6
      // | 0x25 gives U+00E5.
      const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      char32_t u = len == 1 ? c : c & (0x7F >> len);
      for (int k = 1; k < len; ++k) u = (u << 6) | (static_cast<unsigned char>(b[i + k]) & 0x3F);
      i += len;
      // There is no wrapping: a glyph past the last column is dropped, though still counted, so
      // each new row needs its own cursor placement.
      if (Col < ScreenColumns) Cells[static_cast<size_t>(Row) * ScreenColumns + Col] = Cell{u, Fg, Bg};
      ++Col;
      ++Written;
    }
  }

  void Control(char final, const std::vector<int>& n, bool priv) {
    if (final == 'H') Row = n[0] - 1, Col = n.size() > 1 ? n[1] - 1 : 0;
    // Cleared cells get black on black, which no wanted cell has, so a blank that was never drawn
    // in its own colours is noticed.
    if (final == 'J' && n[0] == 2)
      for (Cell& c : Cells) c = Cell{U' ', 0, 0};
    if (final == 'h' && priv && n[0] == 25) CursorShown = true;
    if (final == 'l' && priv && n[0] == 25) CursorShown = false;
    if (final != 'm') return;
    for (size_t k = 0; k < n.size(); ++k) {
      if (n[k] == 0) Fg = Bg = 0;
      if ((n[k] == 38 || n[k] == 48) && k + 4 < n.size() && n[k + 1] == 2) {
        (n[k] == 38 ? Fg : Bg) = static_cast<uint32_t>(n[k + 2] << 16 | n[k + 3] << 8 | n[k + 4]);
        // Skips the mode and the three components, or the zeros in 48;2;0;0;170 would be taken for
        // resets.
        k += 4;
      }
    }
  }
};

// The colours are set before ClearScreen because the blanks take them: untouched cells are
// expected as brown on light grey.
struct Screen {
  script::ScriptPresenter script;
  std::unique_ptr<Pc> pc = std::make_unique<Pc>();
  Screen() {
    ResetPc(*pc, &script);
    SetTextColor(*pc, 6);
    SetTextBackground(*pc, 7);
    ClearScreen(*pc);
  }
};

TEST(TerminalTrueColor, EveryCellInItsExactColours) {
  Screen s;
  Pc& pc = *s.pc;
  GotoXY(pc, 2, 25);
  WriteText(pc, "p\x86 \x9b");  // på ø
  SetTextColor(pc, 15);
  SetTextBackground(pc, 1);
  GotoXY(pc, 80, 1);
  WriteChar(pc, 0xC9);  // a double frame corner in the last column
  GotoXY(pc, 10, 3);
  Terminal t;
  // Remembers between draws what was sent, so the same object must go to each call.
  TrueColorCells shown{};
  t.Feed(TrueColorTextBytes(pc, shown));
  struct Want {
    const char* Id;
    int Column, Row;
    char32_t Glyph;
    uint32_t Fg, Bg;
  };
  const Want wants[] = {
      {"brown-on-grey", 3, 25, U'\u00E5', 0xAA5500, 0xAAAAAA},
      {"blank-cell", 1, 1, U' ', 0xAA5500, 0xAAAAAA},
      {"o-slash", 5, 25, U'\u00F8', 0xAA5500, 0xAAAAAA},
      {"white-on-blue-corner", 80, 1, U'\u2554', 0xFFFFFF, 0x0000AA},
      {"after-the-corner", 1, 2, U' ', 0xAA5500, 0xAAAAAA},
  };
  for (const Want& w : wants) {
    const Cell& c = t.At(w.Column, w.Row);
    EXPECT_EQ(c.Glyph, w.Glyph) << w.Id;
    EXPECT_EQ(c.Fg, w.Fg) << w.Id;
    EXPECT_EQ(c.Bg, w.Bg) << w.Id;
  }
  EXPECT_EQ(t.Row, 2);  // the cursor at column 10, row 3
  EXPECT_EQ(t.Col, 9);
  EXPECT_TRUE(t.CursorShown);

  // A second draw sends only what changed; a hidden PC cursor hides it.
  GotoXY(pc, 40, 12);
  WriteChar(pc, 'Q');
  SetCursorShape(pc, 0x20, 0);
  t.Feed(TrueColorTextBytes(pc, shown));
  EXPECT_EQ(t.Written, 1);
  EXPECT_EQ(t.At(40, 12).Glyph, U'Q');
  EXPECT_EQ(t.At(3, 25).Glyph, U'\u00E5');
  EXPECT_FALSE(t.CursorShown);

  // An unknown screen is cleared and drawn whole.
  shown.Valid = false;
  t.Feed(TrueColorTextBytes(pc, shown));
  EXPECT_EQ(t.Written, ScreenColumns * ScreenRows);
}

}  // namespace

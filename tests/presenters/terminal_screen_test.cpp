// The cursor shape the terminal is told for the PC cursor's scan lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/pc.h"
#include "presenters/script/presenter.h"
#include "presenters/terminal/screen.h"
#include "presenters/terminal_model.h"

using namespace platform;
using namespace terminal;

namespace {

struct ShapeCase {
  const char* Id;
  uint8_t Start, End;
  std::string Want;
};

TEST(TerminalScreen, CursorShapeFollowsTheScanLines) {
  const std::string underline = "\x1b[3 q", block = "\x1b[1 q";
  const ShapeCase cases[] = {
      {"default-two-lines", 13, 14, underline},
      {"one-line", 15, 15, underline},
      {"half-cell", 8, 15, block},
      {"full-cell", 0, 15, block},
      {"three-lines", 12, 14, block},
      {"hidden-start-after-end", 14, 13, ""},
      {"hidden-bit", 0x20, 0x0F, ""},
  };
  script::ScriptPresenter script;
  auto pc = std::make_unique<Pc>();
  ResetPc(*pc, &script);
  for (const ShapeCase& c : cases) {
    SetCursorShape(*pc, c.Start, c.End);
    EXPECT_EQ(CursorShapeBytes(*pc), c.Want) << c.Id;
  }
}

}  // namespace

namespace {

// The request for a larger terminal stands alone on a cleared screen, one
// line cut to the terminal's width.
TEST(TerminalScreen, TheSizeRequestIsTheOnlyLine) {
  struct Case {
    const char* Id;
    int Columns, Rows;
    std::string Want;
    int Letters;  // its characters that are not blanks
  } cases[] = {
      {"too-narrow", 79, 30, "G\u00f8r terminalen st\u00f8rre: mindst 80 x 25 tegn (nu 79 x 30)", 44},
      {"cut-to-the-width", 20, 10, "G\u00f8r terminalen st\u00f8rr", 18},
  };
  for (const Case& c : cases) {
    termtest::Terminal t(c.Columns, c.Rows);
    for (termtest::Cell& cell : t.Cells) cell.Glyph = 0x28FF;  // a picture drawn before
    termtest::Captured out;
    PutSizeRequest(out.Out, c.Columns, c.Rows);
    t.Feed(out.Take());
    EXPECT_EQ(t.Text(0, 0, c.Columns).substr(0, c.Want.size()), c.Want) << c.Id;
    int blank = 0;
    for (const termtest::Cell& cell : t.Cells) blank += cell.Glyph == U' ';
    EXPECT_EQ(blank, c.Columns * c.Rows - c.Letters) << c.Id << "\n" << t.Dump();
  }
}

}  // namespace

// The text screen written past ncurses in 24-bit colours and in the
// 256-colour palette, read back through a small terminal.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "platform/pc.h"
#include "presenters/script/presenter.h"
#include "presenters/terminal/sgr_text.h"
#include "presenters/terminal_model.h"

using namespace platform;
using namespace terminal;
using termtest::Indexed;
using termtest::Rgb;

namespace {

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

std::string Bytes(const Pc& pc, ColourMode mode, SgrCells& shown) {
  auto colours = std::make_unique<TextColours>();
  StartTextColours(*colours, mode, XtermPalette);
  termtest::Captured c;
  PutSgrText(c.Out, pc, *colours, shown);
  return c.Take();
}

struct Want {
  const char* Id;
  int Column, Row;  // 1-based, as on the PC
  char32_t Glyph;
  long Ink, Paper;
};

void ExpectCells(const termtest::Terminal& t, const Want* wants, size_t n, const char* mode) {
  for (size_t i = 0; i < n; ++i) {
    const Want& w = wants[i];
    const termtest::Cell& c = t.At(w.Column - 1, w.Row - 1);
    EXPECT_EQ(c.Glyph, w.Glyph) << mode << " " << w.Id;
    EXPECT_EQ(c.Ink, w.Ink) << mode << " " << w.Id;
    EXPECT_EQ(c.Paper, w.Paper) << mode << " " << w.Id;
  }
}

// Brown on light grey, a Danish letter, and a white-on-blue frame corner in
// the last column. In 256 colours each pair is the nearest that reads at
// least as well as the EGA pair: brown #AA5500 -> 130 (#AF5F00) on light
// grey #AAAAAA -> 250 (#BCBCBC), since 248 (#A8A8A8, the nearest grey)
// gives only 1.98 : 1 of the 2.25 : 1; white on blue #0000AA -> 231 on 18
// (#000087). In xterm's 16 colours brown on grey becomes red (#CD0000) on
// its light grey (#E5E5E5), its yellow (#CDCD00) being unreadable there,
// and white on blue white on black, xterm's blue (#0000EE) being too light;
// with 8 colours the same, a bright ink bold.
TEST(TerminalSgrText, EveryCellInTheColoursOfTheMode) {
  Screen s;
  Pc& pc = *s.pc;
  GotoXY(pc, 2, 25);
  WriteText(pc, "p\x86 \x9b");  // på ø
  SetTextColor(pc, 15);
  SetTextBackground(pc, 1);
  GotoXY(pc, 80, 1);
  WriteChar(pc, 0xC9);
  GotoXY(pc, 10, 3);
  const Want direct[] = {
      {"brown-on-grey", 3, 25, U'\u00E5', Rgb(0xAA5500), Rgb(0xAAAAAA)},
      {"blank-cell", 1, 1, U' ', Rgb(0xAA5500), Rgb(0xAAAAAA)},
      {"o-slash", 5, 25, U'\u00F8', Rgb(0xAA5500), Rgb(0xAAAAAA)},
      {"white-on-blue-corner", 80, 1, U'\u2554', Rgb(0xFFFFFF), Rgb(0x0000AA)},
      {"after-the-corner", 1, 2, U' ', Rgb(0xAA5500), Rgb(0xAAAAAA)},
  };
  const Want indexed[] = {
      {"brown-on-grey", 3, 25, U'\u00E5', Indexed(130), Indexed(250)},
      {"blank-cell", 1, 1, U' ', Indexed(130), Indexed(250)},
      {"white-on-blue-corner", 80, 1, U'\u2554', Indexed(231), Indexed(18)},
  };
  const Want ansi[] = {
      {"brown-on-grey", 3, 25, U'\u00E5', 1, 7},
      {"blank-cell", 1, 1, U' ', 1, 7},
      {"white-on-blue-corner", 80, 1, U'\u2554', 15, 0},
  };
  struct ModeCase {
    const char* Id;
    ColourMode Mode;
    const Want* Wants;
    size_t Count;
  } modes[] = {
      {"direct", ColourMode::Direct, direct, std::size(direct)},
      {"256", ColourMode::Indexed256, indexed, std::size(indexed)},
      {"16", ColourMode::Sixteen, ansi, std::size(ansi)},
      {"8", ColourMode::Eight, ansi, std::size(ansi)},
  };
  for (const ModeCase& m : modes) {
    const char* id = m.Id;
    termtest::Terminal t(80, 25);
    SgrCells shown{};
    const std::string bytes = Bytes(pc, m.Mode, shown);
    t.Feed(bytes);
    ExpectCells(t, m.Wants, m.Count, id);
    // Ink and paper each in a sequence of its own, never after a reset in one.
    const std::regex sgr("\x1b\\[[0-9;]*m");
    const std::regex single("\x1b\\[(0|1|[349][0-7]|10[0-7]|[34]8;5;[0-9]+|[34]8;2;[0-9]+;[0-9]+;[0-9]+)m");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr); it != std::sregex_iterator(); ++it)
      EXPECT_TRUE(std::regex_match(it->str(), single)) << id << ": " << it->str().substr(1);
    EXPECT_EQ(t.Row, 2) << id;  // the cursor at column 10, row 3
    EXPECT_EQ(t.Col, 9) << id;
    EXPECT_TRUE(t.CursorShown) << id;
  }
}

TEST(TerminalSgrText, ARedrawSendsOnlyWhatChanged) {
  Screen s;
  Pc& pc = *s.pc;
  GotoXY(pc, 3, 25);
  WriteChar(pc, 0x86);
  termtest::Terminal t(80, 25);
  SgrCells shown{};
  t.Feed(Bytes(pc, ColourMode::Direct, shown));
  // A second draw sends only what changed; a hidden PC cursor hides it.
  GotoXY(pc, 40, 12);
  WriteChar(pc, 'Q');
  SetCursorShape(pc, 0x20, 0);
  t.Feed(Bytes(pc, ColourMode::Direct, shown));
  EXPECT_EQ(t.Written, 1);
  EXPECT_EQ(t.At(39, 11).Glyph, U'Q');
  EXPECT_EQ(t.At(2, 24).Glyph, U'\u00E5');
  EXPECT_FALSE(t.CursorShown);
  // An unknown screen is cleared and drawn whole.
  shown.Valid = false;
  t.Feed(Bytes(pc, ColourMode::Direct, shown));
  EXPECT_EQ(t.Written, ScreenColumns * ScreenRows);
}

}  // namespace

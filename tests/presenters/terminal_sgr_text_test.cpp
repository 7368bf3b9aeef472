// The text screen written past ncurses in 24-bit colours and in the
// 256-colour palette, read back through a small terminal.
#include <gtest/gtest.h>

#include <memory>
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
  termtest::Captured c;
  PutSgrText(c.Out, pc, mode, shown);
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
// the last column; the 256 colours are the palette's nearest to the EGA
// colours: brown #AA5500 -> 130 (#AF5F00), light grey #AAAAAA -> 248
// (#A8A8A8), white -> 231, blue #0000AA -> 19 (#0000AF).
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
      {"brown-on-grey", 3, 25, U'\u00E5', Indexed(130), Indexed(248)},
      {"blank-cell", 1, 1, U' ', Indexed(130), Indexed(248)},
      {"white-on-blue-corner", 80, 1, U'\u2554', Indexed(231), Indexed(19)},
  };
  for (ColourMode mode : {ColourMode::Direct, ColourMode::Indexed256}) {
    const char* id = mode == ColourMode::Direct ? "direct" : "256";
    termtest::Terminal t(80, 25);
    SgrCells shown{};
    t.Feed(Bytes(pc, mode, shown));
    if (mode == ColourMode::Direct) ExpectCells(t, direct, std::size(direct), id);
    else ExpectCells(t, indexed, std::size(indexed), id);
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

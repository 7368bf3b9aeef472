// The emulated graphics surface: lines, text placement and colours.
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "testkit/pc_fixture.h"

using namespace platform;

namespace {

// A fresh PC in graphics mode.
struct Fixture : testkit::PcFixture {
  Fixture() {
    int16_t driver = 0, mode = 0;
    InitGraph(*Pc, driver, mode);
  }
  int Count(uint8_t color) const {
    int n = 0;
    for (auto& row : Pc->Graph.Pixels)
      for (uint8_t p : row) n += p == color;
    return n;
  }
};

TEST(GraphSurface, DetectionFindsVga640x480) {
  Fixture f;
  EXPECT_EQ(GetMaxX(*f.Pc), 639);
  EXPECT_EQ(GetMaxY(*f.Pc), 479);
  EXPECT_TRUE(f.Pc->Graph.Active);
}

TEST(GraphSurface, LinesDrawBothEndPoints) {
  struct Case {
    const char* id;
    int x1, y1, x2, y2, pixels;
  } cases[] = {
      {"horizontal", 73, 450, 600, 450, 528},
      {"vertical", 79, 29, 79, 456, 428},
      {"diagonal", 10, 10, 20, 20, 11},
      {"steep-backwards", 30, 40, 27, 20, 21},
      {"point", 5, 5, 5, 5, 1},
      {"right-neighbour", 5, 5, 6, 5, 2},
      {"lower-neighbour", 5, 5, 5, 6, 2},
      {"upper-left-neighbour", 5, 5, 4, 4, 2},
      {"lower-left-neighbour", 5, 5, 4, 6, 2},
      {"two-down-one-right", 5, 5, 6, 7, 3},
      {"one-up-two-left", 5, 5, 3, 4, 3},
  };
  for (const Case& c : cases) {
    Fixture f;
    SetColor(*f.Pc, 12);
    Line(*f.Pc, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(f.Pc->Graph.Pixels[c.y1][c.x1], 12) << c.id;
    EXPECT_EQ(f.Pc->Graph.Pixels[c.y2][c.x2], 12) << c.id;
    EXPECT_EQ(f.Count(12), c.pixels) << c.id;
  }
}

TEST(GraphSurface, LineToMovesTheCurrentPositionAndClipsOffScreen) {
  Fixture f;
  SetColor(*f.Pc, 3);
  MoveTo(*f.Pc, 630, 470);
  LineTo(*f.Pc, 700, 470);
  EXPECT_EQ(GetX(*f.Pc), 700);
  EXPECT_EQ(f.Count(3), 10);  // 630..639
}

// The glyphs of a text fill columns x' .. x' + width - 1 and rows y' - 8 ..
// y' - 1, with x' = x - (h * width) div 2 and y' = y + (v * height) div 2.
TEST(GraphSurface, TextPlacementForEveryJustification) {
  for (int h = 0; h <= 2; ++h)
    for (int v = 0; v <= 2; ++v) {
      Fixture f;
      SetColor(*f.Pc, 14);
      SetTextJustify(*f.Pc, h, v);
      const std::string text(5, '\xDB');  // full blocks: every pixel of the cell is set
      OutTextXY(*f.Pc, 200, 100, text);
      const int left = 200 - (h * 40) / 2, top = 100 + (v * 8) / 2 - 8;
      SCOPED_TRACE("h=" + std::to_string(h) + " v=" + std::to_string(v));
      EXPECT_EQ(f.Count(14), 40 * 8);
      EXPECT_EQ(f.Pc->Graph.Pixels[top][left], 14);
      EXPECT_EQ(f.Pc->Graph.Pixels[top + 7][left + 39], 14);
      EXPECT_EQ(f.Pc->Graph.Pixels[top - 1][left], 0);
      EXPECT_EQ(f.Pc->Graph.Pixels[top][left - 1], 0);
    }
}

TEST(GraphSurface, LeftTextAtTheCurrentPositionMovesItToTheEnd) {
  Fixture f;
  SetTextJustify(*f.Pc, LeftText, CenterText);
  MoveTo(*f.Pc, 100, 50);
  OutText(*f.Pc, " 2");
  EXPECT_EQ(GetX(*f.Pc), 116);
  EXPECT_EQ(GetY(*f.Pc), 50);
}

TEST(GraphSurface, PaletteValuesGiveEgaColours) {
  struct Case {
    const char* id;
    uint8_t value;
    uint32_t rgb;
  } cases[] = {
      {"white", 63, 0xFFFFFF},     {"black", 0, 0x000000}, {"brown", 20, 0xAA5500},
      {"light-red", 60, 0xFF5555}, {"cyan", 3, 0x00AAAA},  {"dark-grey", 56, 0x555555},
  };
  for (const Case& c : cases) EXPECT_EQ(EgaRgb(c.value), c.rgb) << c.id;
  Fixture f;
  SetBackgroundPalette(*f.Pc, 63);
  EXPECT_EQ(EgaRgb(f.Pc->Graph.Palette[f.Pc->Graph.Pixels[0][0]]), 0xFFFFFFu);
}

}  // namespace

// The screen keeps every text it draws (place, justification, colour,
// characters), and forgets them when it is cleared or the mode restarts.
TEST(GraphSurface, TheScreenListsItsTextsUntilItIsCleared) {
  Fixture f;
  Pc& pc = *f.Pc;
  SetColor(pc, 12);
  SetTextJustify(pc, RightText, CenterText);
  OutTextXY(pc, 72, 29, "1.5E+01");
  SetColor(pc, 4);
  SetTextJustify(pc, LeftText, CenterText);
  MoveTo(pc, 300, 200);
  OutText(pc, " 2");
  ASSERT_EQ(pc.Graph.TextCount, 2);
  struct Want {
    const char* Id;
    int X, Y, Color, Horiz, Vert;
    std::string Chars;
    TextBox Box;
  } wants[] = {
      {"right-centre", 72, 29, 12, RightText, CenterText, "1.5E+01", {72 - 56, 29 + 4 - 8, 56, 8}},
      {"left-centre-at-position", 300, 200, 4, LeftText, CenterText, " 2", {300, 200 + 4 - 8, 16, 8}},
  };
  for (int i = 0; i < 2; ++i) {
    const GraphText& t = pc.Graph.Texts[i];
    const Want& w = wants[i];
    EXPECT_EQ(t.X, w.X) << w.Id;
    EXPECT_EQ(t.Y, w.Y) << w.Id;
    EXPECT_EQ(t.Color, w.Color) << w.Id;
    EXPECT_EQ(t.HorizJustify, w.Horiz) << w.Id;
    EXPECT_EQ(t.VertJustify, w.Vert) << w.Id;
    EXPECT_EQ(std::string(t.Chars, t.Length), w.Chars) << w.Id;
    const TextBox b = GraphTextBox(t);
    EXPECT_EQ(b.Left, w.Box.Left) << w.Id;
    EXPECT_EQ(b.Top, w.Box.Top) << w.Id;
    EXPECT_EQ(b.Width, w.Box.Width) << w.Id;
    EXPECT_EQ(b.Height, w.Box.Height) << w.Id;
  }
  // The box is where the glyphs are: '1' of the first text has ink in it.
  int ink = 0;
  for (int y = 25; y < 33; ++y)
    for (int x = 16; x < 24; ++x) ink += pc.Graph.Pixels[y][x] == 12;
  EXPECT_GT(ink, 0);

  ClearDevice(pc);
  EXPECT_EQ(pc.Graph.TextCount, 0) << "cleared";
  OutTextXY(pc, 10, 10, "0");
  SetGraphMode(pc, GraphModeVgaHi);
  EXPECT_EQ(pc.Graph.TextCount, 0) << "mode switch";
}

// The list has a fixed size: texts beyond it, and texts longer than a row,
// are drawn but not listed.
TEST(GraphSurface, TextsBeyondTheListAreDrawnButNotListed) {
  Fixture f;
  Pc& pc = *f.Pc;
  SetColor(pc, 14);
  for (int i = 0; i < GraphTextsMax + 3; ++i) OutTextXY(pc, 8 * (i % 70), 10 * (i / 8), "\xDB");
  EXPECT_EQ(pc.Graph.TextCount, GraphTextsMax);
  EXPECT_EQ(f.Count(14), (GraphTextsMax + 3) * 64);
  ClearDevice(pc);
  OutTextXY(pc, 0, 100, std::string(GraphTextLengthMax + 1, '\xDB'));
  EXPECT_EQ(pc.Graph.TextCount, 0);
  EXPECT_EQ(f.Count(14), 640 * 8);  // clipped at the right edge
}

// A mode switch and a reset of the PC leave no pixel of a drawing, though
// a screen known to be blank is not cleared again.
TEST(GraphSurface, ModeSwitchAndResetLeaveNoPixel) {
  struct Case {
    const char* id;
    void (*after)(Pc&);
  } cases[] = {
      {"mode-switch", [](Pc& pc) { SetGraphMode(pc, GraphModeVgaHi); }},
      {"reset", [](Pc& pc) { ResetPc(pc, pc.Show); }},
      {"reset-then-start",
       [](Pc& pc) {
         ResetPc(pc, pc.Show);
         int16_t driver = 0, mode = 0;
         InitGraph(pc, driver, mode);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Fixture f;
    for (int round = 0; round < 2; ++round) {
      SetColor(*f.Pc, 9);
      Line(*f.Pc, 0, 0, 639, 479);
      OutTextXY(*f.Pc, 100, 100, "\xDB");
      c.after(*f.Pc);
      EXPECT_EQ(f.Count(0), 640 * 480) << "round " << round;
    }
  }
}

// Clearing right after a mode switch finds nothing to clear; whatever was
// drawn since the last clear, by any drawing operation, is cleared, also a
// second time after drawing again.
TEST(GraphSurface, ClearingLeavesNoPixelOfAnyDrawing) {
  struct Case {
    const char* id;
    void (*draw)(Pc&);
  } cases[] = {
      {"nothing", [](Pc&) {}},
      {"line", [](Pc& pc) { Line(pc, 0, 0, 639, 479); }},
      {"line-to", [](Pc& pc) { LineTo(pc, 5, 400); }},
      {"pixel", [](Pc& pc) { PutPixel(pc, 639, 479, 9); }},
      {"text", [](Pc& pc) { OutTextXY(pc, 300, 200, "\xDB"); }},
      {"text-at-position", [](Pc& pc) { OutText(pc, "\xDB"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Fixture f;
    Pc& pc = *f.Pc;
    SetColor(pc, 14);
    for (int round = 0; round < 2; ++round) {
      SetGraphMode(pc, GraphModeVgaHi);
      SetColor(pc, 14);
      c.draw(pc);
      ClearDevice(pc);
      EXPECT_EQ(f.Count(0), 640 * 480) << "round " << round;
      c.draw(pc);
      ClearDevice(pc);
      EXPECT_EQ(f.Count(0), 640 * 480) << "round " << round << ", drawn after the clear";
    }
  }
}

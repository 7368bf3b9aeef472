// The emulated graphics surface: lines, text placement and colours.
#include <gtest/gtest.h>

#include <memory>

#include "platform/pc.h"
#include "presenters/script/presenter.h"

using namespace platform;

namespace {

struct Fixture {
  script::ScriptPresenter script;
  std::unique_ptr<Pc> pc = std::make_unique<Pc>();
  Fixture() {
    ResetPc(*pc, &script);
    int16_t driver = 0, mode = 0;
    InitGraph(*pc, driver, mode, "");
  }
  int Count(uint8_t color) const {
    int n = 0;
    for (auto& row : pc->Graph.Pixels)
      for (uint8_t p : row) n += p == color;
    return n;
  }
};

TEST(GraphSurface, DetectionFindsVga640x480) {
  Fixture f;
  EXPECT_EQ(GetMaxX(*f.pc), 639);
  EXPECT_EQ(GetMaxY(*f.pc), 479);
  EXPECT_TRUE(f.pc->Graph.Active);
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
  };
  for (const Case& c : cases) {
    Fixture f;
    SetColor(*f.pc, 12);
    Line(*f.pc, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(f.pc->Graph.Pixels[c.y1][c.x1], 12) << c.id;
    EXPECT_EQ(f.pc->Graph.Pixels[c.y2][c.x2], 12) << c.id;
    EXPECT_EQ(f.Count(12), c.pixels) << c.id;
  }
}

TEST(GraphSurface, LineToMovesTheCurrentPositionAndClipsOffScreen) {
  Fixture f;
  SetColor(*f.pc, 3);
  MoveTo(*f.pc, 630, 470);
  LineTo(*f.pc, 700, 470);
  EXPECT_EQ(GetX(*f.pc), 700);
  EXPECT_EQ(f.Count(3), 10);  // 630..639
}

// The glyphs of a text fill columns x' .. x' + width - 1 and rows y' - 8 ..
// y' - 1, with x' = x - (h * width) div 2 and y' = y + (v * height) div 2.
TEST(GraphSurface, TextPlacementForEveryJustification) {
  for (int h = 0; h <= 2; ++h)
    for (int v = 0; v <= 2; ++v) {
      Fixture f;
      SetColor(*f.pc, 14);
      SetTextJustify(*f.pc, h, v);
      const std::string text(5, '\xDB');  // full blocks: every pixel of the cell is set
      OutTextXY(*f.pc, 200, 100, text);
      const int left = 200 - (h * 40) / 2, top = 100 + (v * 8) / 2 - 8;
      SCOPED_TRACE("h=" + std::to_string(h) + " v=" + std::to_string(v));
      EXPECT_EQ(f.Count(14), 40 * 8);
      EXPECT_EQ(f.pc->Graph.Pixels[top][left], 14);
      EXPECT_EQ(f.pc->Graph.Pixels[top + 7][left + 39], 14);
      EXPECT_EQ(f.pc->Graph.Pixels[top - 1][left], 0);
      EXPECT_EQ(f.pc->Graph.Pixels[top][left - 1], 0);
    }
}

TEST(GraphSurface, LeftTextAtTheCurrentPositionMovesItToTheEnd) {
  Fixture f;
  SetTextJustify(*f.pc, LeftText, CenterText);
  MoveTo(*f.pc, 100, 50);
  OutText(*f.pc, " 2");
  EXPECT_EQ(GetX(*f.pc), 116);
  EXPECT_EQ(GetY(*f.pc), 50);
}

TEST(GraphSurface, PaletteValuesGiveEgaColours) {
  struct Case {
    const char* id;
    uint8_t value;
    uint32_t rgb;
  } cases[] = {
      {"white", 63, 0xFFFFFF}, {"black", 0, 0x000000}, {"brown", 20, 0xAA5500},
      {"light-red", 60, 0xFF5555}, {"cyan", 3, 0x00AAAA}, {"dark-grey", 56, 0x555555},
  };
  for (const Case& c : cases) EXPECT_EQ(EgaRgb(c.value), c.rgb) << c.id;
  Fixture f;
  SetBackgroundPalette(*f.pc, 63);
  EXPECT_EQ(EgaRgb(f.pc->Graph.Palette[f.pc->Graph.Pixels[0][0]]), 0xFFFFFFu);
}

}  // namespace

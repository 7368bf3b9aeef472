// The PC's screens as pixels: text cells in the 8 x 16 font and the
// PC's colours, the cursor's scan lines, the drawing in its palette, and
// the whole-factor fit into a window.
#include <gtest/gtest.h>

#include <memory>

#include "platform/pc.h"
#include "presenters/pixels/screen_image.h"
#include "presenters/script/presenter.h"
#include "testkit/pc_fixture.h"

using namespace platform;
using namespace pixels;

namespace {

// Drives a PC through its text and drawing calls, paints its screen into a ScreenImage and
// compares single pixels with the colours and font rows expected. Each text case gets a new
// Fixture, so nothing carries over between them; the update test instead keeps one PC and one
// image through all its steps. Painting is an explicit step: a change to the PC shows in the image
// only after the next paint or update call. The last test needs no PC, since the fit is worked out
// from sizes alone.
struct Fixture {
  // Declared before pc and so destroyed after it: the constructor gives ResetPc this presenter's
  // address.
  script::ScriptPresenter script;
  std::unique_ptr<Pc> pc = std::make_unique<Pc>();
  std::unique_ptr<ScreenImage> image = std::make_unique<ScreenImage>();
  Fixture() { ResetPc(*pc, &script); }
  // The cell's 16 rows as bits (bit 7 leftmost) of the pixels that are `fg`;
  // -1 in a row that holds a colour other than fg and bg.
  void Cell(int column, int row, uint32_t fg, uint32_t bg, int (&bits)[16]) const {
    for (int y = 0; y < CellHeight; ++y) {
      bits[y] = 0;
      for (int x = 0; x < CellWidth; ++x) {
        // Columns and rows count from 1, as in GotoXY: cell (79, 24) begins at pixel x = 78 * 8 =
        // 624, y = 23 * 16 = 368.
        const uint32_t p = image->Pixels[(row - 1) * CellHeight + y][(column - 1) * CellWidth + x];
        if (p == fg)
          bits[y] |= 0x80 >> x;
        else if (p != bg)
          bits[y] = -1;
        // Leaves only this scan line, which stays -1; the rows below are still read.
        if (bits[y] < 0) break;
      }
    }
  }
};

TEST(ScreenImage, TextCellsAreFontGlyphsInThePcColours) {
  struct Case {
    const char* id;
    uint8_t ch;
    int color, background;
    uint32_t fg, bg;
  } cases[] = {
      {"brown-on-grey", 'A', 6, 7, 0xAA5500, 0xAAAAAA},
      {"yellow-on-blue", 0x86 /* å */, 14, 1, 0xFFFF55, 0x0000AA},
      {"cyan-on-red", 0xC9 /* frame corner */, 3, 4, 0x00AAAA, 0xAA0000},
      {"white-on-black", 0x9B /* ø */, 15, 0, 0xFFFFFF, 0x000000},
      {"dark-grey-on-magenta", 0xCD /* frame line */, 8, 5, 0x555555, 0xAA00AA},
  };
  for (const Case& c : cases) {
    Fixture f;
    SetTextColor(*f.pc, c.color);
    SetTextBackground(*f.pc, c.background);
    GotoXY(*f.pc, 79, 24);
    WriteChar(*f.pc, c.ch);
    // The cursor's phase is off, so no cursor line can mix with the glyphs.
    PaintTextImage(*f.pc, false, *f.image);
    EXPECT_EQ(f.image->Width, 640) << c.id;
    EXPECT_EQ(f.image->Height, 400) << c.id;
    int bits[16];
    f.Cell(79, 24, c.fg, c.bg, bits);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(bits[y], Font8x16[c.ch][y]) << c.id << " scan line " << y;
  }
}

TEST(ScreenImage, CursorIsItsScanLinesInTheCellsForeground) {
  struct Case {
    const char* id;
    uint8_t start, end;
    bool on;
    int firstLit, lastLit;  // -1: no line lit
  } cases[] = {
      {"underline", 13, 14, true, 13, 14},
      {"blink-off", 13, 14, false, -1, -1},
      {"block", 0, 15, true, 0, 15},
      {"half", 8, 15, true, 8, 15},
      {"hidden-when-start-below-end", 14, 13, true, -1, -1},
      {"hidden-start-outside-the-cell", 0x20, 0x20, true, -1, -1},
  };
  for (const Case& c : cases) {
    Fixture f;
    SetTextColor(*f.pc, 6);
    SetTextBackground(*f.pc, 7);
    // Comes after the colours are set: the cell at column 11 is never written, and its grey
    // background below comes from this clearing.
    ClearScreen(*f.pc);
    GotoXY(*f.pc, 10, 5);
    WriteText(*f.pc, "x");
    // Writing the "x" moved the cursor on to column 11; this puts it back over the letter.
    GotoXY(*f.pc, 10, 5);
    SetCursorShape(*f.pc, c.start, c.end);
    PaintTextImage(*f.pc, c.on, *f.image);
    int bits[16];
    f.Cell(10, 5, 0xAA5500, 0xAAAAAA, bits);
    for (int y = 0; y < 16; ++y) {
      // With -1 for both ends no y passes the second comparison, so every scan line must show the
      // plain glyph.
      const bool lit = y >= c.firstLit && y <= c.lastLit;
      EXPECT_EQ(bits[y], lit ? 0xFF : Font8x16[static_cast<uint8_t>('x')][y]) << c.id << " scan line " << y;
    }
    // The neighbour must be all background, which shows that the cursor stays within its own cell.
    f.Cell(11, 5, 0xAA5500, 0xAAAAAA, bits);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(bits[y], 0) << c.id << " next cell, scan line " << y;
  }
}

TEST(ScreenImage, AnUpdatedTextImageEqualsAFreshOne) {
  // Each step changes the text screen or the cursor's phase; the image
  // brought up to date cell by cell must be the one painted anew.
  struct Step {
    const char* id;
    // Changes add up from step to step, so their order matters: "cursor-moved" also turns the
    // phase off, and the cursor drawn at the old place must vanish.
    void (*change)(Pc&);
    bool cursorOn;
  } steps[] = {
      {"first", [](Pc&) {}, true},
      {"blink-off", [](Pc&) {}, false},
      {"blink-on", [](Pc&) {}, true},
      {"typed", [](Pc& pc) { WriteText(pc, "X*SIN(X)"); }, true},
      {"cursor-moved", [](Pc& pc) { GotoXY(pc, 3, 20); }, false},
      {"shape-block", [](Pc& pc) { SetCursorShape(pc, 0, 15); }, true},
      {"colour-and-wrap",
       [](Pc& pc) {
         SetTextColor(pc, 14);
         GotoXY(pc, 79, 25);
         // Only columns 79 and 80 are left in the last row, so the "c" no longer fits there.
         WriteText(pc, "abc");
       },
       true},
      {"cleared", [](Pc& pc) { ClearScreen(pc); }, true},
  };
  Fixture f;
  SetTextColor(*f.pc, 6);
  SetTextBackground(*f.pc, 7);
  ClearScreen(*f.pc);
  auto painted = std::make_unique<PaintedText>();
  // No earlier painting to build on at the first step; from then on the image and this record are
  // carried along together.
  painted->Valid = false;
  auto fresh = std::make_unique<ScreenImage>();
  for (const Step& s : steps) {
    s.change(*f.pc);
    UpdateTextImage(*f.pc, s.cursorOn, *f.image, *painted);
    PaintTextImage(*f.pc, s.cursorOn, *fresh);
    int wrong = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 640; ++x) wrong += f.image->Pixels[y][x] != fresh->Pixels[y][x];
    EXPECT_EQ(wrong, 0) << s.id;
  }
}

TEST(ScreenImage, DrawingShowsThePaletteColours) {
  Fixture f;
  testkit::StartWhiteDrawing(*f.pc);
  SetColor(*f.pc, 12);
  Line(*f.pc, 73, 450, 600, 450);
  PutPixel(*f.pc, 639, 479, 3);
  PaintGraphImage(*f.pc, *f.image);
  EXPECT_EQ(f.image->Width, 640);
  EXPECT_EQ(f.image->Height, 480);
  EXPECT_EQ(f.image->Pixels[0][0], 0xFFFFFFu);
  EXPECT_EQ(f.image->Pixels[450][73], 0xFF5555u);
  EXPECT_EQ(f.image->Pixels[450][600], 0xFF5555u);
  // The row just above the line is still white: the line does not spread upwards.
  EXPECT_EQ(f.image->Pixels[449][300], 0xFFFFFFu);
  EXPECT_EQ(f.image->Pixels[479][639], 0x00AAAAu);
  // Colour 6 of the drawing is the palette's 20: brown, not dark yellow.
  PutPixel(*f.pc, 1, 1, 6);
  // The image keeps the earlier picture until it is painted again.
  PaintGraphImage(*f.pc, *f.image);
  EXPECT_EQ(f.image->Pixels[1][1], 0xAA5500u);
}

// The factor is the smaller of the two whole quotients: 1919 x 1439 for 640 x 480 gives 2 and 2,
// and the margins 639 / 2 and 479 / 2 round down to 319 and 239. Factor 0 marks an image scaled
// down: 500 x 400 gives the height 500 * 480 / 640 = 375 and the top 25 / 2 = 12.
TEST(ScreenImage, FitIsTheLargestWholeFactorCentredOrTheWholeImageScaledDown) {
  struct Case {
    const char* id;
    int windowW, windowH, imageW, imageH;
    ImageFit want;
  } cases[] = {
      {"drawing-exact-2", 1280, 960, 640, 480, {2, 0, 0, 1280, 960}},
      {"text-in-drawing-size", 1280, 960, 640, 400, {2, 0, 80, 1280, 800}},
      {"text-factor-1", 1000, 700, 640, 400, {1, 180, 150, 640, 400}},
      {"just-below-3", 1919, 1439, 640, 480, {2, 319, 239, 1280, 960}},
      {"wide-3", 3000, 1300, 640, 400, {3, 540, 50, 1920, 1200}},
      {"tall-limited-by-width", 700, 2000, 640, 480, {1, 30, 760, 640, 480}},
      // Smaller than the image: all of it, scaled down, letterboxed.
      {"down-limited-by-height", 600, 300, 640, 400, {0, 60, 0, 480, 300}},
      {"down-limited-by-width", 500, 400, 640, 480, {0, 0, 12, 500, 375}},
      {"down-one-pixel-short", 639, 480, 640, 480, {0, 0, 0, 639, 479}},
      {"nothing-to-show-in", 0, 0, 640, 480, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const ImageFit got = FitImage(c.windowW, c.windowH, c.imageW, c.imageH);
    EXPECT_EQ(got.Factor, c.want.Factor) << c.id;
    EXPECT_EQ(got.Left, c.want.Left) << c.id;
    EXPECT_EQ(got.Top, c.want.Top) << c.id;
    EXPECT_EQ(got.Width, c.want.Width) << c.id;
    EXPECT_EQ(got.Height, c.want.Height) << c.id;
  }
}

}  // namespace

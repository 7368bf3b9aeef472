/*
 * Turns the emulated PC's screen into RGB pixels and works out where such a picture goes in a
 * window. Text is built cell by cell from font glyphs, with the cursor laid over the finished
 * cells; graphics pixels go through the palette. UpdateTextImage relies on PaintedText describing
 * the same image and falls back to PaintTextImage when it is not valid or the size differs.
 */
#include "presenters/pixels/screen_image.h"

#include <algorithm>

#include "platform/pc.h"

namespace pixels {

namespace {

// The text colours are the PC's standard sixteen, whatever the graphics
// palette holds.
uint32_t TextRgb(int color) { return platform::EgaRgb(platform::DefaultPalette[color & 15]); }

bool CursorVisible(const platform::TextScreen& t) {
  // A start line below the end line (or outside the cell) hides the cursor,
  // as on a VGA.
  return t.CursorStart <= t.CursorEnd && t.CursorStart < CellHeight;
}

void PaintCell(const platform::TextScreen& t, int row, int column, ScreenImage& image) {
  // The low four bits are the foreground, the next three the background, and bit 7 is ignored:
  // 0x9E gives colour 14 on colour 1.
  const uint8_t attr = t.Attrs[row][column];
  const uint32_t fg = TextRgb(attr & 15);
  const uint32_t bg = TextRgb((attr >> 4) & 7);
  const uint8_t* glyph = Font8x16[t.Chars[row][column]];
  for (int y = 0; y < CellHeight; ++y) {
    uint32_t* out = &image.Pixels[row * CellHeight + y][column * CellWidth];
    for (int x = 0; x < CellWidth; ++x) out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
  }
}

void PaintCursor(const platform::TextScreen& t, ScreenImage& image) {
  // The cursor's row and column count from 1; a position off the screen draws nothing, which also
  // keeps the array accesses in range.
  const int row = t.CursorRow - 1;
  const int column = t.CursorColumn - 1;
  if (row < 0 || row >= platform::ScreenRows || column < 0 || column >= platform::ScreenColumns || !CursorVisible(t))
    return;
  const uint32_t fg = TextRgb(t.Attrs[row][column] & 15);
  const int last = std::min<int>(t.CursorEnd, CellHeight - 1);
  for (int y = t.CursorStart; y <= last; ++y) {
    uint32_t* out = &image.Pixels[row * CellHeight + y][column * CellWidth];
    std::fill(out, out + CellWidth, fg);
  }
}

}  // namespace

void PaintTextImage(const platform::Pc& pc, bool cursorOn, ScreenImage& image) {
  image.Width = TextImageWidth;
  image.Height = TextImageHeight;
  for (int row = 0; row < platform::ScreenRows; ++row)
    for (int column = 0; column < platform::ScreenColumns; ++column) PaintCell(pc.Text, row, column, image);
  if (cursorOn) PaintCursor(pc.Text, image);
}

void UpdateTextImage(const platform::Pc& pc, bool cursorOn, ScreenImage& image, PaintedText& painted) {
  const platform::TextScreen& t = pc.Text;
  const platform::TextScreen& was = painted.Text;
  if (!painted.Valid || image.Width != TextImageWidth || image.Height != TextImageHeight) {
    PaintTextImage(pc, cursorOn, image);
  } else {
    for (int row = 0; row < platform::ScreenRows; ++row)
      for (int column = 0; column < platform::ScreenColumns; ++column)
        if (t.Chars[row][column] != was.Chars[row][column] || t.Attrs[row][column] != was.Attrs[row][column])
          PaintCell(t, row, column, image);
    // The cursor's old cell loses it, its new cell is drawn afresh.
    for (const platform::TextScreen* s : {&was, &t}) {
      // Both cells are repainted even if their contents are unchanged, because PaintedText does
      // not record whether the cursor was drawn. A blink depends on this: with cursorOn false the
      // cell loses its scan lines.
      const int row = s->CursorRow - 1, column = s->CursorColumn - 1;
      if (row >= 0 && row < platform::ScreenRows && column >= 0 && column < platform::ScreenColumns)
        PaintCell(t, row, column, image);
    }
    if (cursorOn) PaintCursor(t, image);
  }
  painted.Valid = true;
  // The name was refers to painted.Text, so this copy has to come after the comparisons and the
  // cursor repaint.
  painted.Text = t;
}

void PaintGraphImage(const platform::Pc& pc, ScreenImage& image) {
  // The drawing's height differs from a text image's, so a later UpdateTextImage on this image
  // repaints it whole.
  image.Width = platform::GraphWidth;
  image.Height = platform::GraphHeight;
  uint32_t rgb[16];
  for (int i = 0; i < 16; ++i) rgb[i] = platform::EgaRgb(pc.Graph.Palette[i]);
  for (int y = 0; y < platform::GraphHeight; ++y)
    for (int x = 0; x < platform::GraphWidth; ++x) image.Pixels[y][x] = rgb[pc.Graph.Pixels[y][x] & 15];
}

ImageFit FitImage(int windowWidth, int windowHeight, int imageWidth, int imageHeight) {
  windowWidth = std::max(0, windowWidth);
  windowHeight = std::max(0, windowHeight);
  // Both image sides must be above 0. A 1400 x 1000 window and a 640 x 400 image give min(2, 2) =
  // 2, so 1280 x 800 at (60, 100).
  const int factor = std::min(windowWidth / imageWidth, windowHeight / imageHeight);
  int width = imageWidth * factor, height = imageHeight * factor;
  if (factor == 0) {
    // The side that limits keeps the window's length, the other follows the
    // image's proportions.
    if (windowWidth * imageHeight <= windowHeight * imageWidth) {
      // For 640 x 480 in a 320 x 400 window, 153600 <= 256000 picks the width: 320 x 240 with Top
      // 80.
      width = windowWidth;
      height = windowWidth * imageHeight / imageWidth;
    } else {
      height = windowHeight;
      width = windowHeight * imageWidth / imageHeight;
    }
  }
  return ImageFit{factor, (windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

}  // namespace pixels

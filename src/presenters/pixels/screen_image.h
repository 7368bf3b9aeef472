// The picture of the emulated PC that a window or a page shows, as RGB
// pixels: the text screen drawn with the 8 x 16 font, or the graphics screen
// in its palette; and how such a picture is fitted into a window by a whole
// factor. Only the PC's own headers: no display library.
#pragma once
#include <cstdint>

#include "platform/graph_surface.h"
#include "platform/text_screen.h"

namespace pixels {

constexpr int CellWidth = 8;
constexpr int CellHeight = 16;
constexpr int TextImageWidth = platform::ScreenColumns * CellWidth;  // 640
constexpr int TextImageHeight = platform::ScreenRows * CellHeight;   // 400

extern const uint8_t Font8x16[256][16];  // bit 7 is the leftmost pixel

struct ScreenImage {
  int Width;                                                     // 640
  int Height;                                                    // 400 for the text screen, 480 for the drawing
  uint32_t Pixels[platform::GraphHeight][platform::GraphWidth];  // 0xRRGGBB, rows 0..Height-1 used
};

// The text screen in the PC's 16 text colours; with cursorOn the cursor's
// scan lines are drawn across its cell in that cell's foreground colour.
void PaintTextImage(const platform::Pc& pc, bool cursorOn, ScreenImage& image);
// What a text image shows: the text screen it was painted from; Valid
// false when it shows something else.
struct PaintedText {
  bool Valid;
  platform::TextScreen Text;
};
// As PaintTextImage, for an image that shows `painted`: only the cells that
// changed are painted again (a blink, one cell), and `painted` follows.
void UpdateTextImage(const platform::Pc& pc, bool cursorOn, ScreenImage& image, PaintedText& painted);
// The graphics screen, every pixel in the colour of its palette entry.
void PaintGraphImage(const platform::Pc& pc, ScreenImage& image);

// Where an image goes in a window: Width x Height window pixels with the top
// left corner at (Left, Top), centred on black. Factor is the largest whole
// factor that fits (every image pixel a square of Factor x Factor); 0 where
// the window is smaller than the image, which is then scaled down whole to
// the largest size of its own proportions that fits (nearest neighbour),
// never cut.
struct ImageFit {
  int Factor;
  int Left;
  int Top;
  int Width;
  int Height;
};

ImageFit FitImage(int windowWidth, int windowHeight, int imageWidth, int imageHeight);

}  // namespace pixels

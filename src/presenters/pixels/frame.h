// A window's frame of the PC's picture: the image placed by its fit, black
// around it, painted row by row into a window's own pixels, and the parts of
// it that change from one picture to the next (so that a blinking cursor
// repaints one cell and not the window).
#pragma once
#include <cstdint>

#include "presenters/pixels/screen_image.h"

namespace pixels {

// A rectangle of pixels; empty when Width or Height is 0.
struct PixelRect {
  int Left;
  int Top;
  int Width;
  int Height;
};

inline bool IsEmpty(const PixelRect& r) { return r.Width <= 0 || r.Height <= 0; }

// The smallest rectangle of the image that holds every pixel where a and b
// differ; the whole of b when their sizes differ.
PixelRect ChangedPart(const ScreenImage& a, const ScreenImage& b);

// The window pixels that show the image pixels of `part` under fit.
PixelRect ShownPart(const ImageFit& fit, int imageWidth, int imageHeight, const PixelRect& part);

// Window row y, columns x0 .. x1 - 1, as 0xRRGGBB pixels into out[0 ..
// x1 - x0 - 1]: the image's pixels where the fit places it, black elsewhere.
void PaintFrameRow(const ScreenImage& image, const ImageFit& fit, int y, int x0, int x1, uint32_t* out);

// What a window's pixels show: the image fitted into width x height pixels;
// Valid is false while they show nothing known.
struct ShownFrame {
  bool Valid;
  int Width;
  int Height;
  ImageFit Fit;
  ScreenImage Image;
};

// Brings the pixels (width x height, `pitch` pixels a row) from what `shown`
// says they show to `image` fitted into them, repainting only the part that
// changed, and records it in `shown`; returns that part (empty when nothing
// changed, all of the pixels when the size or the fit changed). With null
// pixels only the part is found and recorded.
PixelRect UpdateFrame(const ScreenImage& image, uint32_t* pixels, int width, int height, int pitch, ShownFrame& shown);

// The smallest rectangle holding both.
PixelRect Union(const PixelRect& a, const PixelRect& b);

}  // namespace pixels

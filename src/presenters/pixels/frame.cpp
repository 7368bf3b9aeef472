/*
 * Keeps a window's pixels in step with a picture while repainting only what differs. UpdateFrame
 * fits the picture to the window, finds the image rectangle that changed since the last call, maps
 * it to window pixels and repaints those rows. ShownFrame carries the last picture and its
 * placement between calls, so one ShownFrame has to stay with one pixel buffer.
 */
#include "presenters/pixels/frame.h"

#include <algorithm>

namespace pixels {

namespace {

// Along one side, window pixel d (counted from the picture's start) shows
// the image pixel under its centre: (2d + 1) n / 2 length, for an image of n
// pixels shown on `length` window pixels; at a whole factor f that is d / f.
// A picture scaled down thus keeps its first and last rows and columns.
int SourceOf(int d, int n, int length) { return static_cast<int>((2L * d + 1) * n / (2L * length)); }

// The first window pixel that shows image pixel i (or one after it).
int FirstShowing(int i, int n, int start, int length) {
  // Solves (2d + 1) n / 2 length >= i for the smallest d, rounding up. With n = 640, length = 1280
  // and i = 3, num is 7040, and 7040 / 1280 rounds up to 6, the first window pixel with d / 2 = 3.
  const long num = 2L * length * i - n;
  return start + (num <= 0 ? 0 : static_cast<int>((num + 2L * n - 1) / (2L * n)));
}

}  // namespace

PixelRect ChangedPart(const ScreenImage& a, const ScreenImage& b) {
  if (a.Width != b.Width || a.Height != b.Height) return PixelRect{0, 0, b.Width, b.Height};
  int top = b.Height, bottom = -1, left = b.Width, right = -1;
  for (int y = 0; y < b.Height; ++y) {
    const uint32_t* pa = a.Pixels[y];
    const uint32_t* pb = b.Pixels[y];
    if (std::equal(pa, pa + b.Width, pb)) continue;
    top = std::min(top, y);
    bottom = y;
    // The row is known to differ somewhere, so both scans stop inside it without a bounds check.
    int x = 0;
    while (pa[x] == pb[x]) ++x;
    left = std::min(left, x);
    x = b.Width - 1;
    while (pa[x] == pb[x]) --x;
    right = std::max(right, x);
  }
  if (bottom < 0) return PixelRect{0, 0, 0, 0};
  return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

PixelRect ShownPart(const ImageFit& fit, int imageWidth, int imageHeight, const PixelRect& part) {
  if (IsEmpty(part) || fit.Width <= 0 || fit.Height <= 0) return PixelRect{0, 0, 0, 0};
  // The far edges are where the pixel after the part begins, so neighbouring parts meet without
  // gap or overlap. Scaled down, a part may get no window pixels: from 640 to 320 with Left 0,
  // image column 4 alone gives x0 = x1 = 2.
  const int x0 = FirstShowing(part.Left, imageWidth, fit.Left, fit.Width);
  const int x1 = FirstShowing(part.Left + part.Width, imageWidth, fit.Left, fit.Width);
  const int y0 = FirstShowing(part.Top, imageHeight, fit.Top, fit.Height);
  const int y1 = FirstShowing(part.Top + part.Height, imageHeight, fit.Top, fit.Height);
  return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

void PaintFrameRow(const ScreenImage& image, const ImageFit& fit, int y, int x0, int x1, uint32_t* out) {
  // The picture's span is cut to the asked columns, which need x0 <= x1; an empty span means a
  // black row.
  const int inside0 = std::clamp(fit.Left, x0, x1), inside1 = std::clamp(fit.Left + fit.Width, x0, x1);
  if (y < fit.Top || y >= fit.Top + fit.Height || inside0 >= inside1) {
    std::fill(out, out + (x1 - x0), 0u);
    return;
  }
  std::fill(out, out + (inside0 - x0), 0u);
  std::fill(out + (inside1 - x0), out + (x1 - x0), 0u);
  const uint32_t* row = image.Pixels[SourceOf(y - fit.Top, image.Height, fit.Height)];
  uint32_t* o = out + (inside0 - x0);
  if (fit.Factor > 0) {
    for (int x = inside0; x < inside1; ++x) *o++ = row[(x - fit.Left) / fit.Factor];
  } else {
    for (int x = inside0; x < inside1; ++x) *o++ = row[SourceOf(x - fit.Left, image.Width, fit.Width)];
  }
}

PixelRect UpdateFrame(const ScreenImage& image, uint32_t* pixels, int width, int height, int pitch, ShownFrame& shown) {
  const ImageFit fit = FitImage(width, height, image.Width, image.Height);
  const bool same = shown.Valid && shown.Width == width && shown.Height == height && shown.Fit.Left == fit.Left &&
                    shown.Fit.Top == fit.Top && shown.Fit.Width == fit.Width && shown.Fit.Height == fit.Height &&
                    shown.Image.Width == image.Width && shown.Image.Height == image.Height;
  // Compares with shown.Image, so this has to run before the copy below overwrites that picture.
  const PixelRect r = same ? ShownPart(fit, image.Width, image.Height, ChangedPart(shown.Image, image))
                           : PixelRect{0, 0, width, height};
  for (int y = r.Top; pixels && y < r.Top + r.Height; ++y)
    PaintFrameRow(image, fit, y, r.Left, r.Left + r.Width, pixels + static_cast<long>(y) * pitch + r.Left);
  shown.Valid = true;
  shown.Width = width;
  shown.Height = height;
  shown.Fit = fit;
  shown.Image.Width = image.Width;
  shown.Image.Height = image.Height;
  for (int y = 0; y < image.Height; ++y)
    std::copy(image.Pixels[y], image.Pixels[y] + image.Width, shown.Image.Pixels[y]);
  return IsEmpty(r) ? PixelRect{0, 0, 0, 0} : r;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  // An empty rectangle at 0, 0 would pull the corner there: {0, 0, 0, 0} with {100, 50, 8, 16}
  // would give {0, 0, 108, 66}.
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  const int left = std::min(a.Left, b.Left), top = std::min(a.Top, b.Top);
  const int right = std::max(a.Left + a.Width, b.Left + b.Width), bottom = std::max(a.Top + a.Height, b.Top + b.Height);
  return PixelRect{left, top, right - left, bottom - top};
}

}  // namespace pixels

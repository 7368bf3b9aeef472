/*
 * Turns the graphics screen into rows of colour numbers for an image of a given size, keeping
 * nothing between calls. ScaledRow maps the row and each column back to a block of source pixels
 * and picks one colour for the block. ImageRow starts from that row; on an image narrower or lower
 * than the screen it has the horizontal texts left out there and then copies their pixels unscaled
 * to where WholeTextPlace puts them.
 */
#include "presenters/terminal/scaled_image.h"

#include "platform/graph_surface.h"

namespace terminal {

namespace {

// The source pixels [first, last) of scaled pixel i of n across `size`.
void SourceSpan(int i, int n, int size, int& first, int& last) {
  // Shrinking, neighbouring spans meet without gap or overlap: 640 pixels on 400 give [0, 1), [1,
  // 3), [3, 4).
  first = i * size / n;
  last = (i + 1) * size / n;
  // Enlarging leaves some spans empty: with 640 pixels on 1280, i = 0 and i = 1 both read pixel 0.
  if (last <= first) last = first + 1;
}

// The boxes of the listed horizontal texts that reach into rows [y0, y1).
struct TextsInBand {
  platform::TextBox Boxes[platform::GraphTextsMax];
  uint8_t Colours[platform::GraphTextsMax];
  int Count;
};

void FindTexts(const platform::GraphSurface& g, int y0, int y1, TextsInBand& band) {
  band.Count = 0;
  for (int i = 0; i < g.TextCount; ++i) {
    const platform::GraphText& t = g.Texts[i];
    if (t.Direction != platform::HorizDir) continue;
    const platform::TextBox b = platform::GraphTextBox(t);
    if (b.Top >= y1 || b.Top + b.Height <= y0) continue;
    band.Boxes[band.Count] = b;
    band.Colours[band.Count++] = t.Color;
  }
}

// The colour must match too, so a line of another colour crossing a text's box stays in the
// picture.
bool InText(const TextsInBand& band, int x, int y, uint8_t colour) {
  for (int i = 0; i < band.Count; ++i) {
    const platform::TextBox& b = band.Boxes[i];
    if (colour == band.Colours[i] && x >= b.Left && x < b.Left + b.Width && y >= b.Top && y < b.Top + b.Height)
      return true;
  }
  return false;
}

}  // namespace

void ScaledRow(const platform::GraphSurface& g, int width, int height, int y, bool withoutTexts, uint8_t* row) {
  int y0, y1;
  SourceSpan(y, height, platform::GraphHeight, y0, y1);
  TextsInBand band;
  band.Count = 0;
  if (withoutTexts) FindTexts(g, y0, y1, band);
  for (int x = 0; x < width; ++x) {
    int x0, x1;
    SourceSpan(x, width, platform::GraphWidth, x0, x1);
    int count[16] = {};
    for (int sy = y0; sy < y1; ++sy)
      for (int sx = x0; sx < x1; ++sx) {
        const uint8_t p = g.Pixels[sy][sx] & 15;
        if (p != 0 && !(band.Count > 0 && InText(band, sx, sy, p))) ++count[p];
      }
    uint8_t colour = 0;
    // count[0] stays 0, so a single drawn pixel beats the background; on a tie the lower colour
    // number wins.
    for (uint8_t c = 1; c < 16; ++c)
      if (count[c] > count[colour]) colour = c;
    row[x] = colour;
  }
}

namespace {

// n * size / whole, rounded to the nearest.
int ScaledPlace(long n, int size, int whole) { return static_cast<int>((2 * n * size + whole) / (2L * whole)); }

int Within(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

}  // namespace

void WholeTextPlace(const platform::GraphSurface& g, int text, int width, int height, int& left, int& top) {
  const platform::GraphText& t = g.Texts[text];
  const platform::TextBox b = platform::GraphTextBox(t);
  switch (t.HorizJustify) {
    case platform::LeftText: left = ScaledPlace(b.Left, width, platform::GraphWidth); break;
    case platform::RightText: left = ScaledPlace(b.Left + b.Width, width, platform::GraphWidth) - b.Width; break;
    // Doubled so that an odd width keeps its half pixel: a box at 100, 41 wide, on 320 columns has
    // its centre at 241 * 320 / 1280, rounded to 60, and starts at 40.
    default: left = ScaledPlace(2L * b.Left + b.Width, width, 2 * platform::GraphWidth) - b.Width / 2; break;
  }
  switch (t.VertJustify) {
    case platform::TopText: top = ScaledPlace(b.Top, height, platform::GraphHeight); break;
    case platform::BottomText: top = ScaledPlace(b.Top + b.Height, height, platform::GraphHeight) - b.Height; break;
    default: top = ScaledPlace(2L * b.Top + b.Height, height, 2 * platform::GraphHeight) - b.Height / 2; break;
  }
  // A box larger than the image starts at 0, and ImageRow cuts what sticks out.
  left = Within(left, 0, width - b.Width > 0 ? width - b.Width : 0);
  top = Within(top, 0, height - b.Height > 0 ? height - b.Height : 0);
}

void ImageRow(const platform::GraphSurface& g, int width, int height, int y, uint8_t* row) {
  const bool reduced = width < platform::GraphWidth || height < platform::GraphHeight;
  ScaledRow(g, width, height, y, reduced, row);
  if (!reduced) return;
  // Each text's own pixels, copied from its box on the screen.
  for (int i = 0; i < g.TextCount; ++i) {
    const platform::GraphText& t = g.Texts[i];
    if (t.Direction != platform::HorizDir) continue;
    const platform::TextBox b = platform::GraphTextBox(t);
    int left, top;
    WholeTextPlace(g, i, width, height, left, top);
    const int sy = b.Top + (y - top);
    if (y < top || y >= top + b.Height || sy < 0 || sy >= platform::GraphHeight) continue;
    for (int dx = 0; dx < b.Width; ++dx) {
      const int x = left + dx, sx = b.Left + dx;
      if (x < 0 || x >= width || sx < 0 || sx >= platform::GraphWidth) continue;
      // Other pixels in the box are skipped, so the scaled drawing shows between the strokes.
      if ((g.Pixels[sy][sx] & 15) == t.Color) row[x] = t.Color;
    }
  }
}

}  // namespace terminal

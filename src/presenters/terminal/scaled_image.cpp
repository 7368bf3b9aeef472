#include "presenters/terminal/scaled_image.h"

#include "platform/graph_surface.h"

namespace terminal {

namespace {

// The source pixels [first, last) of scaled pixel i of n across `size`.
void SourceSpan(int i, int n, int size, int& first, int& last) {
  first = i * size / n;
  last = (i + 1) * size / n;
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
    for (uint8_t c = 1; c < 16; ++c)
      if (count[c] > count[colour]) colour = c;
    row[x] = colour;
  }
}

}  // namespace terminal

#include "platform/graph_surface.h"

#include <cstdlib>
#include <cstring>

#include "platform/pc.h"

namespace platform {

extern const uint8_t Font8x8[256][8];

const uint8_t DefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

namespace {

constexpr int GlyphSize = 8;

void ClearPixels(GraphSurface& g) {
  std::memset(g.Pixels, 0, sizeof(g.Pixels));
  g.Drawn = false;
}

// A pixel of the screen, none beyond its edges; the caller has marked the
// screen as drawn on.
void SetPixel(GraphSurface& g, int x, int y, uint8_t color) {
  if (x < 0 || y < 0 || x >= GraphWidth || y >= GraphHeight) return;
  g.Pixels[y][x] = color & 0x0F;
}

void StartMode(Pc& pc) {
  ResetGraphSettings(pc.Graph);
  if (pc.Graph.Drawn) ClearPixels(pc.Graph);
  pc.Graph.Active = true;
  pc.Graph.Result = 0;
}

// One glyph with its top-left corner at (x, y); vertical text turns it a
// quarter turn counter-clockwise, its top-left corner then at the bottom left.
void DrawGlyph(GraphSurface& g, int x, int y, uint8_t ch, bool vertical) {
  const uint8_t* rows = Font8x8[ch];
  for (int r = 0; r < GlyphSize; ++r)
    for (int c = 0; c < GlyphSize; ++c)
      if (rows[r] & (0x80 >> c)) {
        if (vertical)
          SetPixel(g, x + r, y - c, g.Color);
        else
          SetPixel(g, x + c, y + r, g.Color);
      }
}

// The top-left corner of a horizontal text's glyphs: x' = x - (h * width)
// div 2, y' = y + (v * height) div 2 is its baseline, the glyphs above it.
void PlaceHorizontalText(int x, int y, int width, int height, int horiz, int vert, int& left, int& top) {
  left = x - (horiz * width) / 2;
  top = y + (vert * height) / 2 - GlyphSize;
}

// Keeps the text in the screen's list while there is room. A text longer
// than a list entry (longer than a row of the screen) is drawn, not listed.
void ListText(GraphSurface& g, int x, int y, const std::string& text) {
  if (g.TextCount >= GraphTextsMax || text.empty() || text.size() > GraphTextLengthMax) return;
  GraphText& t = g.Texts[g.TextCount++];
  t.X = static_cast<int16_t>(x);
  t.Y = static_cast<int16_t>(y);
  t.Color = g.Color;
  t.Direction = g.Direction;
  t.HorizJustify = g.HorizJustify;
  t.VertJustify = g.VertJustify;
  t.Length = static_cast<uint8_t>(text.size());
  std::memcpy(t.Chars, text.data(), text.size());
}

void DrawText(Pc& pc, int x, int y, const std::string& text) {
  ListText(pc.Graph, x, y, text);
  GraphSurface& g = pc.Graph;
  g.Drawn = true;
  const int width = TextWidth(pc, text), height = TextHeight(pc, text);
  if (g.Direction == VertDir) {
    // The text runs upwards from its start corner, the point a plot file
    // stores for a vertical label; its baseline is the corner's column.
    const int bx = x + (g.HorizJustify * height) / 2;
    const int by = y + (g.VertJustify * width) / 2;
    for (size_t i = 0; i < text.size(); ++i)
      DrawGlyph(g, bx - GlyphSize, by - static_cast<int>(i) * GlyphSize, static_cast<uint8_t>(text[i]), true);
    return;
  }
  int left, top;
  PlaceHorizontalText(x, y, width, height, g.HorizJustify, g.VertJustify, left, top);
  for (size_t i = 0; i < text.size(); ++i)
    DrawGlyph(g, left + static_cast<int>(i) * GlyphSize, top, static_cast<uint8_t>(text[i]), false);
}

}  // namespace

void ResetGraphSettings(GraphSurface& g) {
  std::memcpy(g.Palette, DefaultPalette, sizeof(g.Palette));
  g.CurrentX = 0;
  g.CurrentY = 0;
  g.Color = 15;
  g.Style = SolidLn;
  g.Direction = HorizDir;
  g.HorizJustify = LeftText;
  g.VertJustify = TopText;
  g.TextCount = 0;
}

TextBox GraphTextBox(const GraphText& t) {
  const int width = t.Length * GlyphSize;
  TextBox box{0, 0, width, GlyphSize};
  PlaceHorizontalText(t.X, t.Y, width, GlyphSize, t.HorizJustify, t.VertJustify, box.Left, box.Top);
  return box;
}

void InitGraph(Pc& pc, int16_t& driver, int16_t& mode) {
  // Detection always finds VGA in its 640 x 480 mode.
  driver = GraphDriverVga;
  mode = GraphModeVgaHi;
  StartMode(pc);
}

void SetGraphMode(Pc& pc, int16_t mode) {
  if (mode != GraphModeVgaHi) {
    pc.Graph.Result = -10;  // invalid mode
    return;
  }
  StartMode(pc);
}

int16_t GraphResult(const Pc& pc) { return pc.Graph.Result; }

void RestoreCrtMode(Pc& pc) { pc.Graph.Active = false; }

// The main loop clears the screen right after the mode switch has cleared
// it: the pixels are cleared only when something was drawn in between.
void ClearDevice(Pc& pc) {
  if (pc.Graph.Drawn) ClearPixels(pc.Graph);
  pc.Graph.TextCount = 0;
  pc.Graph.CurrentX = 0;
  pc.Graph.CurrentY = 0;
}

int GetMaxX(const Pc&) { return GraphWidth - 1; }
int GetMaxY(const Pc&) { return GraphHeight - 1; }

void GetViewOrigin(const Pc&, int& x, int& y) {
  x = 0;
  y = 0;
}

void MoveTo(Pc& pc, int x, int y) {
  pc.Graph.CurrentX = x;
  pc.Graph.CurrentY = y;
}

int GetX(const Pc& pc) { return pc.Graph.CurrentX; }
int GetY(const Pc& pc) { return pc.Graph.CurrentY; }

void PutPixel(Pc& pc, int x, int y, uint8_t color) {
  pc.Graph.Drawn = true;
  SetPixel(pc.Graph, x, y, color);
}

void Line(Pc& pc, int x1, int y1, int x2, int y2) {
  GraphSurface& g = pc.Graph;
  g.Drawn = true;
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Most strokes of a curve join neighbouring pixels: such a line is its
  // two end points.
  if (dx <= 1 && dy >= -1) {
    SetPixel(g, x1, y1, g.Color);
    SetPixel(g, x2, y2, g.Color);
    return;
  }
  int err = dx + dy;
  for (;;) {
    SetPixel(g, x1, y1, g.Color);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void LineTo(Pc& pc, int x, int y) {
  Line(pc, pc.Graph.CurrentX, pc.Graph.CurrentY, x, y);
  MoveTo(pc, x, y);
}

void SetColor(Pc& pc, uint8_t color) { pc.Graph.Color = color & 0x0F; }
uint8_t GetColor(const Pc& pc) { return pc.Graph.Color; }
void SetBackgroundPalette(Pc& pc, uint8_t value) { pc.Graph.Palette[0] = value & 0x3F; }
uint8_t GetLineStyle(const Pc& pc) { return pc.Graph.Style; }

void SetTextJustify(Pc& pc, int horiz, int vert) {
  if (horiz < 0 || horiz > 2 || vert < 0 || vert > 2) return;
  pc.Graph.HorizJustify = static_cast<uint8_t>(horiz);
  pc.Graph.VertJustify = static_cast<uint8_t>(vert);
}

void GetTextSettings(const Pc& pc, uint8_t& direction, uint8_t& horiz, uint8_t& vert) {
  direction = pc.Graph.Direction;
  horiz = pc.Graph.HorizJustify;
  vert = pc.Graph.VertJustify;
}

void OutTextXY(Pc& pc, int x, int y, const std::string& text) { DrawText(pc, x, y, text); }

void OutText(Pc& pc, const std::string& text) {
  DrawText(pc, pc.Graph.CurrentX, pc.Graph.CurrentY, text);
  if (pc.Graph.Direction == HorizDir && pc.Graph.HorizJustify == LeftText) pc.Graph.CurrentX += TextWidth(pc, text);
}

int TextWidth(const Pc&, const std::string& text) { return static_cast<int>(text.size()) * GlyphSize; }
int TextHeight(const Pc&, const std::string&) { return GlyphSize; }

uint32_t EgaRgb(uint8_t v) {
  auto level = [v](int hi, int lo) { return ((v >> hi) & 1) * 0xAA + ((v >> lo) & 1) * 0x55; };
  return (level(2, 5) << 16) | (level(1, 4) << 8) | level(0, 3);
}

}  // namespace platform

// The record of one drawing as the plot file holds it: every stroke (a line,
// or a run of lines joined end to end) with its points in screen pixels, and
// every label at the point the plot file gives it, each in the colour it was
// drawn in, in the order drawn. The plot device fills it beside the HP-GL,
// so the other drawing formats draw exactly the plot file's strokes.
#pragma once
#include <cstdint>
#include <string>

namespace plotdevice {

// Far more than the plot pass draws: six curves of a point per pixel column,
// the frame, the tick marks and sixteen labels.
constexpr int RecordItemsMax = 1024;
constexpr int RecordPointsMax = 8192;
constexpr int RecordCharsMax = 4096;

enum class RecordKind : uint8_t { Stroke, Label };

struct RecordedPoint {
  int16_t X, Y;  // screen pixels, relative to the viewport
};

// A stroke: points First .. First + Count - 1, joined in order. A label:
// characters First .. First + Count - 1 (code page 865, as drawn on the
// screen) at (X, Y), the point the plot file stores for it (for horizontal
// text the bottom-left corner of the drawn text).
struct RecordedItem {
  RecordKind Kind;
  uint8_t Color;      // the drawing colour, 0..15
  uint8_t Direction;  // labels: platform::TextDirection
  uint16_t First;
  uint16_t Count;
  int16_t X, Y;  // labels only
};

struct DrawingRecord {
  RecordedItem Items[RecordItemsMax];
  int ItemCount;
  RecordedPoint Points[RecordPointsMax];
  int PointCount;
  char Chars[RecordCharsMax];
  int CharCount;
  bool Incomplete;  // something drawn found no room, or a run had no start
};

void ClearRecord(DrawingRecord& r);
// A new stroke from (x1, y1) to (x2, y2).
void RecordLine(DrawingRecord& r, uint8_t color, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The last stroke goes on to (x, y).
void RecordLineTo(DrawingRecord& r, int16_t x, int16_t y);
void RecordLabel(DrawingRecord& r, uint8_t color, uint8_t direction, int16_t x, int16_t y, const std::string& text);

}  // namespace plotdevice

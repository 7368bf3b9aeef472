/*
 * Appends strokes and labels to fixed arrays, where each item refers to its points or characters
 * by first index and count. Space is checked before anything is stored, so an item that does not
 * fit is left out whole and Incomplete is set. That flag stays set until ClearRecord, which must
 * also run before the first use.
 */
#include "plotdevice/drawing_record.h"

namespace plotdevice {

namespace {

bool RoomFor(DrawingRecord& r, int points, int chars) {
  const bool room = r.ItemCount < RecordItemsMax && r.PointCount + points <= RecordPointsMax &&
                    r.CharCount + chars <= RecordCharsMax;
  if (!room) r.Incomplete = true;
  return room;
}

void AddPoint(DrawingRecord& r, int16_t x, int16_t y) { r.Points[r.PointCount++] = RecordedPoint{x, y}; }

}  // namespace

// Resetting the counts is enough, since entries beyond them are not part of the record.
void ClearRecord(DrawingRecord& r) {
  r.ItemCount = 0;
  r.PointCount = 0;
  r.CharCount = 0;
  r.Incomplete = false;
}

void RecordLine(DrawingRecord& r, uint8_t color, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (!RoomFor(r, 2, 0)) return;
  // First is taken before the points are added: with PointCount 10 the stroke owns points 10 and
  // 11, and a following RecordLineTo adds 12 and makes Count 3.
  r.Items[r.ItemCount++] = RecordedItem{RecordKind::Stroke, color, 0, static_cast<uint16_t>(r.PointCount), 2, 0, 0};
  AddPoint(r, x1, y1);
  AddPoint(r, x2, y2);
}

void RecordLineTo(DrawingRecord& r, int16_t x, int16_t y) {
  // A run goes on from the last stroke, whose points are the last ones.
  if (r.ItemCount == 0 || r.Items[r.ItemCount - 1].Kind != RecordKind::Stroke) {
    r.Incomplete = true;
    return;
  }
  if (r.PointCount >= RecordPointsMax) {
    r.Incomplete = true;
    return;
  }
  AddPoint(r, x, y);
  ++r.Items[r.ItemCount - 1].Count;
}

void RecordLabel(DrawingRecord& r, uint8_t color, uint8_t direction, int16_t x, int16_t y, const std::string& text) {
  const int length = static_cast<int>(text.size());
  // A length that passes is at most RecordCharsMax, 4096, so it fits the 16-bit Count below.
  if (!RoomFor(r, 0, length)) return;
  r.Items[r.ItemCount++] = RecordedItem{
      RecordKind::Label, color, direction, static_cast<uint16_t>(r.CharCount), static_cast<uint16_t>(length), x, y};
  for (char c : text) r.Chars[r.CharCount++] = c;
}

}  // namespace plotdevice

// The mirrored drawing operations: each draws on the graphics screen and
// stores the matching HP-GL in the plot stream at the same moment, so that
// the plot file repeats the screen stroke for stroke. Once a write of the
// plot file has failed they do nothing more: the screen keeps the drawing
// as it stood when the write failed.
#include "plotdevice/plot_device.h"

#include <string_view>

#include "platform/pc.h"
#include "plotdevice/drawing_record.h"
#include "plotdevice/plot_text.h"

namespace plotdevice {

namespace {

const std::string LinePenUp = "LT;PU";
const std::string LinePenDown = ";PD";
const std::string HorizontalLabel = "DI;PU";
const std::string VerticalLabel = "DI0,100;PU";
// Character width and height in centimetres, then the label text itself.
constexpr std::string_view LabelSize = ";SI00000.2019,00000.3215;LB";
constexpr char LabelEnd = '\x03';  // ETX

// The size text and the ETX leave this much of a 255-character store.
constexpr size_t MaxLabelText = MaxPlotText - LabelSize.size() - 1;
constexpr unsigned char FirstPrintable = ' ';
constexpr unsigned char LastPrintable = '~';
constexpr char Unprintable = '?';

// Before graphics has started there is no screen to convert points for:
// the operations then only draw, and store nothing.
bool ScreenRecorded(const PlotStream& s) { return s.ScreenMaxX > 0 && s.ScreenMaxY > 0; }

bool WriteFailed(const PlotStream& s) { return s.WriteError != 0; }

void RecordScreen(platform::Pc& pc, PlotStream& s) {
  int originX = 0, originY = 0;
  platform::GetViewOrigin(pc, originX, originY);
  s.ViewOriginX = static_cast<int16_t>(originX);
  s.ViewOriginY = static_cast<int16_t>(originY);
  s.ScreenMaxX = static_cast<uint16_t>(platform::GetMaxX(pc));
  s.ScreenMaxY = static_cast<uint16_t>(platform::GetMaxY(pc));
  if (s.Record) ClearRecord(*s.Record);
  OpenPlotStream(pc, s);
}

// The label starts where the drawn text has its bottom-left corner: the
// point moved back by the justification offsets.
void StoreLabel(platform::Pc& pc, PlotStream& s, int16_t x, int16_t y, const std::string& text) {
  if (!ScreenRecorded(s)) return;
  uint8_t direction = 0, horiz = 0, vert = 0;
  platform::GetTextSettings(pc, direction, horiz, vert);
  // The stored copy has a byte for every byte of the text, so the text's
  // own size is the copy's.
  int a = 0, b = 0;
  if (direction == platform::VertDir) {
    PutPlotText(pc, s, VerticalLabel);
    b = platform::TextWidth(pc, text);
    a = -platform::TextHeight(pc, text);
  } else {
    PutPlotText(pc, s, HorizontalLabel);
    a = platform::TextWidth(pc, text);
    b = platform::TextHeight(pc, text);
  }
  a = horiz * a / 2;
  b = vert * b / 2;
  const auto labelX = static_cast<int16_t>(x - a), labelY = static_cast<int16_t>(y + b);
  PutPlotPoint(pc, s, labelX, labelY);
  if (s.Record && s.PlotOutputOn) RecordLabel(*s.Record, platform::GetColor(pc), direction, labelX, labelY, text);

  // The size, then the text as HP-GL can carry it (printable ASCII, "?" for
  // the rest), then ETX.
  char joined[MaxPlotText];
  size_t n = LabelSize.copy(joined, LabelSize.size());
  for (size_t i = 0; i < text.size() && i < MaxLabelText; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    joined[n++] = c < FirstPrintable || c > LastPrintable ? Unprintable : static_cast<char>(c);
  }
  joined[n++] = LabelEnd;
  char expanded[MaxPlotText];
  n = ExpandLineType(pc, joined, n, expanded);
  // The ETX must close the label even when a line type made it too long,
  // or the rest of the file would be read as label text.
  expanded[n - 1] = LabelEnd;
  StoreRaw(s, expanded, n);
}

}  // namespace

void StartGraphics(platform::Pc& pc, PlotStream& s, int16_t& driver, int16_t& mode) {
  platform::InitGraph(pc, driver, mode);
  if (driver >= 0) RecordScreen(pc, s);
}

void SwitchGraphMode(platform::Pc& pc, PlotStream& s, int16_t mode) {
  platform::SetGraphMode(pc, mode);
  if (platform::GraphResult(pc) == 0) RecordScreen(pc, s);
}

void PlotSetColor(platform::Pc& pc, PlotStream& s, uint16_t color) {
  if (WriteFailed(s)) return;
  platform::SetColor(pc, static_cast<uint8_t>(color));
  if (ScreenRecorded(s)) SelectPen(s, color);
}

void PlotBackground(platform::Pc& pc, int8_t paletteValue) {
  platform::SetBackgroundPalette(pc, static_cast<uint8_t>(paletteValue));
}

void PlotLine(platform::Pc& pc, PlotStream& s, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (WriteFailed(s)) return;
  s.PolylineOpen = false;
  if (s.PlotOutputOn && ScreenRecorded(s)) {
    PutPlotText(pc, s, LinePenUp);
    PutPlotPoint(pc, s, x1, y1);
    PutPlotText(pc, s, LinePenDown);
    PutPlotPointEnd(pc, s, x2, y2);
    if (WriteFailed(s)) return;  // the line whose bytes could not be written is not drawn
    if (s.Record) RecordLine(*s.Record, platform::GetColor(pc), x1, y1, x2, y2);
  }
  platform::Line(pc, x1, y1, x2, y2);
}

void PlotLineTo(platform::Pc& pc, PlotStream& s, int16_t x, int16_t y) {
  if (WriteFailed(s)) return;
  if (!s.PlotOutputOn || !ScreenRecorded(s)) {
    platform::LineTo(pc, x, y);
    s.PolylineOpen = false;
    return;
  }
  if (s.PolylineOpen) {
    PutPlotPointEnd(pc, s, x, y);  // turns the ";" that ended the list into ","
    if (WriteFailed(s)) return;
    if (s.Record) RecordLineTo(*s.Record, x, y);
    platform::LineTo(pc, x, y);
    return;
  }
  PlotLine(pc, s, static_cast<int16_t>(platform::GetX(pc)), static_cast<int16_t>(platform::GetY(pc)), x, y);
  if (WriteFailed(s)) return;
  platform::MoveTo(pc, x, y);
  s.PolylineOpen = true;
}

void PlotTextXY(platform::Pc& pc, PlotStream& s, int16_t x, int16_t y, const std::string& text) {
  if (WriteFailed(s)) return;
  s.PolylineOpen = false;
  platform::OutTextXY(pc, x, y, text);
  StoreLabel(pc, s, x, y, text);
}

// The open polyline ends before the label is stored: its point must not
// turn the label's own last byte into ",".
void PlotText(platform::Pc& pc, PlotStream& s, const std::string& text) {
  if (WriteFailed(s)) return;
  const auto x = static_cast<int16_t>(platform::GetX(pc));
  const auto y = static_cast<int16_t>(platform::GetY(pc));
  s.PolylineOpen = false;
  platform::OutText(pc, text);
  StoreLabel(pc, s, x, y, text);
}

}  // namespace plotdevice

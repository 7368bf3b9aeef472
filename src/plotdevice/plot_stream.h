// The HP-GL plot stream: every stroke and label drawn on the graphics
// screen is also stored as HP-GL text in a 2048-byte buffer, which goes to
// the plot file whenever it is full and once more when the stream closes.
// Which file that is, if any, the stream is given: it only sends its
// pieces there. A write that fails is kept as the system's error number: from then on
// nothing more is stored or written, and closing returns it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/graph_surface.h"

namespace platform {
struct Pc;
}

namespace plotdevice {

struct DrawingRecord;

constexpr int PlotBufferSize = 2048;

// The plotter units of one screen coordinate as decimal text: at most six
// characters ("-32768"), padded to eight bytes so that it is copied whole.
struct UnitsText {
  char Digits[7];
  uint8_t Length;
};

// The texts of the plotter units of pixels 0 .. UnitsTableSize - 1 of one
// axis, worked out for the origin, scale and largest screen coordinate
// they were made with; a table is made anew only when one of them changes.
constexpr int UnitsTableSize = platform::GraphWidth;  // the wider axis of the screen
struct AxisUnits {
  bool Made;
  int32_t Origin, Scale, ScreenMax;
  UnitsText Text[UnitsTableSize];
};

struct PlotStream {
  std::string PlotFileName;  // at most 63 characters, code page 865
  bool PlotOutputOn;
  uint8_t PlotBuffer[PlotBufferSize];
  int32_t PlotLast;  // number of the last byte stored, -1 after opening
  int32_t PlotScaleX;
  int32_t PlotScaleY;
  uint16_t ScreenMaxX;
  uint16_t ScreenMaxY;
  int16_t ViewOriginX;
  int16_t ViewOriginY;
  bool PenPending;
  bool PolylineOpen;
  int WriteError;  // errno of the first failed write of this stream, 0 while none
  // The file the full buffers and the rest go to; while null (a drawing
  // saved in another format, or none) the bytes are dropped.
  platform::SaveFile* PlotFile;
  DrawingRecord* Record;  // receives the strokes and labels stored, when not null
  // The points' texts for the screen as it was when the stream was opened
  // (screen size, viewport origin, scale): a point on the screen is stored
  // by copying the texts of its column and row.
  AxisUnits ColumnUnits;
  AxisUnits RowUnits;
};

// Initial state: "PLOTFILE.HPG", plot output on, nothing stored.
void InitPlotDevice(PlotStream& stream);

void OpenPlotStream(platform::Pc& pc, PlotStream& stream);
void PutPlotText(platform::Pc& pc, PlotStream& stream, const std::string& text);
// Sends the stored bytes to the plot file (none while plot output is off
// or the stream has no file).
// Returns 0, or the error number of this or an earlier failed write.
int FlushPlotStream(PlotStream& stream);
// Stores the trailer and sends the rest; returns as FlushPlotStream does.
// After a failed write nothing more reaches the file.
int ClosePlotStream(platform::Pc& pc, PlotStream& stream);
void SelectPen(PlotStream& stream, uint16_t color);
void PutPlotPoint(platform::Pc& pc, PlotStream& stream, int16_t x, int16_t y);
// The point followed by the ";" that ends its line: the same bytes as
// PutPlotPoint and then PutPlotText(";").
void PutPlotPointEnd(platform::Pc& pc, PlotStream& stream, int16_t x, int16_t y);

}  // namespace plotdevice

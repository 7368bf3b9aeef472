// The HP-GL plot stream: every stroke and label drawn on the graphics
// screen is also stored as HP-GL text in a 2048-byte buffer, which goes to
// the plot file whenever it is full and once more when the stream closes.
#pragma once
#include <cstdint>
#include <string>

namespace platform {
struct Pc;
}

namespace plotdevice {

constexpr int PlotBufferSize = 2048;

struct PlotStream {
  std::string PlotFileName;  // at most 63 characters, code page 865
  bool PlotOutputOn;
  uint8_t PlotBuffer[PlotBufferSize];
  int32_t PlotLast;          // number of the last byte stored, -1 after opening
  bool PlotFileStarted;
  int32_t PlotScaleX;
  int32_t PlotScaleY;
  uint16_t ScreenMaxX;
  uint16_t ScreenMaxY;
  int16_t ViewOriginX;
  int16_t ViewOriginY;
  bool PenPending;
  bool PolylineOpen;
};

// Initial state: "PLOTFILE.HPG", plot output on, nothing stored.
void InitPlotDevice(PlotStream& stream);

void OpenPlotStream(platform::Pc& pc, PlotStream& stream);
void PutPlotText(platform::Pc& pc, PlotStream& stream, const std::string& text);
void FlushPlotStream(platform::Pc& pc, PlotStream& stream);  // a failure ends the program
void ClosePlotStream(platform::Pc& pc, PlotStream& stream);
void SelectPen(platform::Pc& pc, PlotStream& stream, uint16_t color);
void PutPlotPoint(platform::Pc& pc, PlotStream& stream, int16_t x, int16_t y);

}  // namespace plotdevice

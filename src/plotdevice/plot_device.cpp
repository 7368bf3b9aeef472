// Stand-in until the plot device exists: draws on the screen only.
#include "plotdevice/plot_device.h"

#include "platform/pc.h"

namespace plotdevice {

void InitPlotDevice(PlotStream& s) {
  s.PlotFileName = "PLOTFILE.HPG";
  s.PlotOutputOn = true;
  s.PlotLast = -1;
}
void OpenPlotStream(platform::Pc&, PlotStream& s) { s.PlotLast = -1; }
void PutPlotText(platform::Pc&, PlotStream&, const std::string&) {}
void FlushPlotStream(platform::Pc&, PlotStream&) {}
void ClosePlotStream(platform::Pc&, PlotStream&) {}
void SelectPen(platform::Pc&, PlotStream&, uint16_t) {}
void PutPlotPoint(platform::Pc&, PlotStream&, int16_t, int16_t) {}

void StartGraphics(platform::Pc& pc, PlotStream& s, int16_t& driver, int16_t& mode, const std::string& path) {
  platform::InitGraph(pc, driver, mode, path);
  OpenPlotStream(pc, s);
}
void SwitchGraphMode(platform::Pc& pc, PlotStream& s, int16_t mode) {
  platform::SetGraphMode(pc, mode);
  OpenPlotStream(pc, s);
}
void PlotSetColor(platform::Pc& pc, PlotStream&, uint16_t color) { platform::SetColor(pc, static_cast<uint8_t>(color)); }
void PlotBackground(platform::Pc& pc, int8_t v) { platform::SetBackgroundPalette(pc, static_cast<uint8_t>(v)); }
void PlotLine(platform::Pc& pc, PlotStream&, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  platform::Line(pc, x1, y1, x2, y2);
}
void PlotLineTo(platform::Pc& pc, PlotStream&, int16_t x, int16_t y) { platform::LineTo(pc, x, y); }
void PlotTextXY(platform::Pc& pc, PlotStream&, int16_t x, int16_t y, const std::string& t) {
  platform::OutTextXY(pc, x, y, t);
}
void PlotText(platform::Pc& pc, PlotStream&, const std::string& t) { platform::OutText(pc, t); }

}  // namespace plotdevice

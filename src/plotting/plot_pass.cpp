// Stand-in until the plot pass exists: draws the frame only.
#include "plotting/plot_pass.h"

#include "platform/pc.h"
#include "plotdevice/plot_device.h"

namespace plotting {

void SetupPlotFrame(platform::Pc& pc, plotdevice::PlotStream& stream, PlotFrame& f) {
  f.FrameLeft = static_cast<int16_t>(platform::GetMaxX(pc) / 8);
  f.FrameRight = static_cast<int16_t>(platform::GetMaxX(pc) - f.FrameLeft / 2);
  f.FrameTop = static_cast<int16_t>(platform::GetMaxY(pc) / 16);
  f.FrameBottom = static_cast<int16_t>(platform::GetMaxY(pc) - f.FrameTop);
  plotdevice::PlotLine(pc, stream, f.FrameLeft - 6, f.FrameBottom, f.FrameRight, f.FrameBottom);
  plotdevice::PlotLine(pc, stream, f.FrameLeft, f.FrameTop, f.FrameLeft, f.FrameBottom + 6);
}

void PlotCurves(control::ProgramState&, platform::Pc& pc, plotdevice::PlotStream& stream) {
  PlotFrame f;
  SetupPlotFrame(pc, stream, f);
}

}  // namespace plotting

// The plot pass: frame, sampling of X, evaluation of every formula into the
// sample table, both axes, tick marks, axis values and the curves, all drawn
// through the plot device.
#pragma once

#include "plotdevice/plot_stream.h"
#include "state/program_state.h"

namespace platform {
struct Pc;
}

namespace plotting {

struct PlotFrame {
  int16_t FrameLeft, FrameRight, FrameTop, FrameBottom;
};

void SetupPlotFrame(platform::Pc& pc, plotdevice::PlotStream& stream, PlotFrame& frame);
void PlotCurves(state::ProgramState& state, platform::Pc& pc, plotdevice::PlotStream& stream);

}  // namespace plotting

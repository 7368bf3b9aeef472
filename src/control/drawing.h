// The drawing of one entry cycle, the same for the interactive program and
// the command line: graphics mode again, the colours, the plot pass, and
// the saved drawing completed while plot output is on.
#pragma once

#include "control/output_files.h"
#include "plotdevice/drawing_record.h"
#include "plotdevice/plot_stream.h"
#include "state/program_state.h"

namespace platform {
struct Pc;
}

namespace control {

// Draws the curves of slots 1..FormulaCount. With plot output on, the
// drawing is saved as `save` says (an SVG picture is made from `record`),
// or a failure ends the program.
void DrawAndSave(state::ProgramState& state, platform::Pc& pc, plotdevice::PlotStream& stream,
                 plotdevice::DrawingRecord& record, DrawingSave& save);
// The same, returning what failed instead of ending the program.
WriteFailure DrawAndTrySave(state::ProgramState& state, platform::Pc& pc, plotdevice::PlotStream& stream,
                            plotdevice::DrawingRecord& record, DrawingSave& save);

}  // namespace control

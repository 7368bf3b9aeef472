// The files a saved drawing leaves, the formula file and the plot file, and
// the one place where a file that cannot be written ends the program: the
// message names the file and the system's reason, and the exit code is the
// system's error number.
#pragma once
#include <string>

#include "plotdevice/plot_stream.h"
#include "state/program_state.h"

namespace platform {
struct Pc;
}

namespace control {

enum class OutputFile { PlotFile, FormulaFile };

// Ends the program for the file `name` (code page 865) of the kind, whose
// write failed with the error number `err`. Never returns.
[[noreturn]] void EndOnWriteFailure(platform::Pc& pc, OutputFile file, const std::string& name, int err);

// Writes the formula file beside the plot file, or ends the program.
void SaveFormulaFile(const state::ProgramState& state, const plotdevice::PlotStream& stream, platform::Pc& pc);
// Closes the plot stream: the rest of the drawing reaches the plot file, or
// the first write that failed, during the drawing or now, ends the program.
void ClosePlotFile(platform::Pc& pc, plotdevice::PlotStream& stream);
// Completes the saved drawing in the stream's format: the HP-GL plot file
// as ClosePlotFile does, or the SVG picture of the stream's record, or the
// PNG of the graphics screen; a failure ends the program as a plot file's.
void SaveDrawing(platform::Pc& pc, plotdevice::PlotStream& stream);

}  // namespace control

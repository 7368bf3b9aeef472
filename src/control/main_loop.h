// The program's spine: start-up in its fixed order, then one entry cycle
// after another (formulas, ranges, save prompt, drawing) until the user
// ends the program.
#pragma once

#include "control/output_files.h"
#include "plotdevice/drawing_record.h"
#include "plotdevice/plot_stream.h"
#include "state/program_state.h"

namespace platform {
struct Pc;
}

namespace control {

// The records of one run: program state, plot stream, the saved drawing's
// strokes for its SVG picture, and where the drawing is saved.
struct Run {
  state::ProgramState State;
  plotdevice::PlotStream Stream;
  plotdevice::DrawingRecord Drawing;
  DrawingSave Save;
};

// The start-up the interactive program and the command line share: the
// plot device and the graphics driver, the tables, the sample table (or
// the end of the program), graphics driver and mode 0. Graphics is not
// started yet.
void PrepareRun(Run& run, platform::Pc& pc);

// Runs KURVEX on the emulated PC; ends the process through EndProgram.
[[noreturn]] void RunKurvex(platform::Pc& pc);

void ReserveSamples(state::ProgramState& state, platform::Pc& pc);
void ReleaseSamples(state::ProgramState& state, platform::Pc& pc);

}  // namespace control

// The files a saved drawing leaves, the formula file and the plot file, and
// the one place where a file that cannot be written ends the program: the
// message names the file and the system's reason, and the exit code is the
// system's error number.
#pragma once
#include <string>

#include "platform/files.h"
#include "plotdevice/drawing_record.h"
#include "plotdevice/plot_format.h"
#include "plotdevice/plot_stream.h"
#include "state/program_state.h"

namespace platform {
struct Pc;
}

namespace control {

enum class OutputFile { PlotFile, FormulaFile };

// Where and how one drawing is saved: its format's row, its plot file and,
// when it is saved too, its formula file. A save is whole or not at all:
// the two files take their places only once both are complete, and a
// failure leaves both old files as they were.
struct DrawingSave {
  const plotdevice::DrawingFormat* Format;
  platform::SaveFile PlotFile;
  platform::SaveFile FormulaFile;
};

// A save that failed: the file, its name (code page 865) and the system's
// error number; Error is 0 when nothing failed.
struct WriteFailure {
  OutputFile File;
  std::string Name;
  int Error;
};

// The report for the file `name` (code page 865) of the kind, whose write
// failed with the error number `err` (UTF-8, no line end).
std::string WriteFailureReport(OutputFile file, const std::string& name, int err);
// Ends the program with that report. Never returns.
[[noreturn]] void EndOnWriteFailure(platform::Pc& pc, OutputFile file, const std::string& name, int err);

// The save of the drawing under the stream's PlotFileName, in `format`;
// the plot file is standard output when `toStdout`.
void ChooseSave(DrawingSave& save, const plotdevice::PlotStream& stream, const plotdevice::DrawingFormat& format,
                bool toStdout);
// Opens the save's files (the formula file first, when `withFormulas`),
// each checked before anything is written, then writes the formula file;
// the plot file's pieces follow while the curves are drawn. Ends the
// program on a failure; nothing is then left of the save.
void StartSave(const state::ProgramState& state, const plotdevice::PlotStream& stream, DrawingSave& save,
               bool withFormulas, platform::Pc& pc);
// The same, returning what failed instead of ending the program: for the
// command line's batch, which goes on after a drawing.
WriteFailure TryStartSave(const state::ProgramState& state, const plotdevice::PlotStream& stream, DrawingSave& save,
                          bool withFormulas);
// Completes the saved drawing in its format once the plot pass has drawn
// it (the rest of the HP-GL stream, or the SVG picture of `record`, or the
// PNG of the graphics screen), and puts both files in their places. The
// first write that failed, during the drawing or now, ends the program; so
// does a break, before the files take their places.
void CompleteSave(platform::Pc& pc, plotdevice::PlotStream& stream, const plotdevice::DrawingRecord& record,
                  DrawingSave& save);
// The same, returning what failed instead of ending the program (a break
// still ends it).
WriteFailure TryCompleteSave(platform::Pc& pc, plotdevice::PlotStream& stream, const plotdevice::DrawingRecord& record,
                             DrawingSave& save);

}  // namespace control

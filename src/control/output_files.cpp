#include "control/output_files.h"

#include <cstring>

#include "control/formula_file.h"
#include "platform/cp865.h"
#include "platform/pc.h"

namespace control {

namespace {

const std::string PlotFileReport = "Kan ikke skrive plotfilen ";
const std::string FormulaFileReport = "Kan ikke skrive formelfilen ";

const std::string& ReportOf(OutputFile file) {
  switch (file) {
    case OutputFile::PlotFile:
      return PlotFileReport;
    case OutputFile::FormulaFile:
      return FormulaFileReport;
  }
  return PlotFileReport;
}

}  // namespace

void EndOnWriteFailure(platform::Pc& pc, OutputFile file, const std::string& name, int err) {
  platform::EndProgram(pc, err, platform::Cp865ToUtf8(ReportOf(file) + name) + ": " + std::strerror(err));
}

void SaveFormulaFile(const state::ProgramState& state, const plotdevice::PlotStream& stream, platform::Pc& pc) {
  const std::string name = FormulaFileName(stream.PlotFileName);
  if (const int err = WriteFormulaFile(state, name)) EndOnWriteFailure(pc, OutputFile::FormulaFile, name, err);
}

void ClosePlotFile(platform::Pc& pc, plotdevice::PlotStream& stream) {
  if (const int err = plotdevice::ClosePlotStream(pc, stream))
    EndOnWriteFailure(pc, OutputFile::PlotFile, stream.PlotFileName, err);
}

}  // namespace control

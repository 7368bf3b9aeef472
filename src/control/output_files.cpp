#include "control/output_files.h"

#include <cerrno>
#include <cstring>

#include "control/formula_file.h"
#include "platform/cp865.h"
#include "platform/files.h"
#include "platform/pc.h"
#include "platform/visible_text.h"

namespace control {

namespace {

const std::string PlotFileReport = "Kan ikke skrive plotfilen ";
const std::string FormulaFileReport = "Kan ikke skrive formelfilen ";

const std::string& ReportOf(OutputFile file) {
  switch (file) {
    case OutputFile::PlotFile: return PlotFileReport;
    case OutputFile::FormulaFile: return FormulaFileReport;
  }
  return PlotFileReport;
}

}  // namespace

std::string WriteFailureReport(OutputFile file, const std::string& name, int err) {
  return platform::Cp865ToUtf8(ReportOf(file)) + platform::VisibleText(platform::FileNameForOs(name)) + ": " +
         std::strerror(err);
}

void EndOnWriteFailure(platform::Pc& pc, OutputFile file, const std::string& name, int err) {
  // Only a break ends the wait for a FIFO or a device that blocks the
  // write: the program ends as the break does, with no report.
  if (err == EINTR) platform::CheckBreak(pc);
  platform::EndProgram(pc, err, WriteFailureReport(file, name, err));
}

void ChooseSave(DrawingSave& save, const plotdevice::PlotStream& stream, const plotdevice::DrawingFormat& format,
                bool toStdout) {
  save.Format = &format;
  platform::StartSaveFile(save.PlotFile, stream.PlotFileName, toStdout);
}

WriteFailure TrySaveFormulaFile(const state::ProgramState& state, const plotdevice::PlotStream& stream) {
  const std::string name = FormulaFileName(stream.PlotFileName);
  return {OutputFile::FormulaFile, name, WriteFormulaFile(state, name)};
}

void SaveFormulaFile(const state::ProgramState& state, const plotdevice::PlotStream& stream, platform::Pc& pc) {
  const WriteFailure failed = TrySaveFormulaFile(state, stream);
  if (failed.Error) EndOnWriteFailure(pc, failed.File, failed.Name, failed.Error);
}

WriteFailure TryCompleteSave(platform::Pc& pc, plotdevice::PlotStream& stream, const plotdevice::DrawingRecord& record,
                             DrawingSave& save) {
  // A write that failed while the stream filled is the one reported.
  int err = stream.WriteError;
  if (err == 0) err = save.Format->Writer(pc, stream, record, save.PlotFile);
  if (err == 0) err = platform::CloseSaveFile(save.PlotFile);
  // The file holds only the start of the drawing.
  if (err != 0) platform::AbandonSaveFile(save.PlotFile);
  return {OutputFile::PlotFile, stream.PlotFileName, err};
}

void CompleteSave(platform::Pc& pc, plotdevice::PlotStream& stream, const plotdevice::DrawingRecord& record,
                  DrawingSave& save) {
  const WriteFailure failed = TryCompleteSave(pc, stream, record, save);
  if (failed.Error) EndOnWriteFailure(pc, failed.File, failed.Name, failed.Error);
}

}  // namespace control

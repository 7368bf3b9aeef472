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
    case OutputFile::PlotFile:
      return PlotFileReport;
    case OutputFile::FormulaFile:
      return FormulaFileReport;
  }
  return PlotFileReport;
}

}  // namespace

void EndOnWriteFailure(platform::Pc& pc, OutputFile file, const std::string& name, int err) {
  // Only a break ends the wait for a FIFO or a device that blocks the
  // write: the program ends as the break does, with no report.
  if (err == EINTR) platform::CheckBreak(pc);
  platform::EndProgram(pc, err,
                      platform::Cp865ToUtf8(ReportOf(file)) + platform::VisibleText(platform::FileNameForOs(name)) +
                          ": " + std::strerror(err));
}

void ChooseSave(DrawingSave& save, const plotdevice::PlotStream& stream, const plotdevice::DrawingFormat& format,
                bool toStdout) {
  save.Format = &format;
  platform::StartSaveFile(save.PlotFile, stream.PlotFileName, toStdout);
}

void SaveFormulaFile(const state::ProgramState& state, const plotdevice::PlotStream& stream, platform::Pc& pc) {
  const std::string name = FormulaFileName(stream.PlotFileName);
  if (const int err = WriteFormulaFile(state, name)) EndOnWriteFailure(pc, OutputFile::FormulaFile, name, err);
}

void CompleteSave(platform::Pc& pc, plotdevice::PlotStream& stream, const plotdevice::DrawingRecord& record,
                  DrawingSave& save) {
  // A write that failed while the stream filled is the one reported.
  int err = stream.WriteError;
  if (err == 0) err = save.Format->Writer(pc, stream, record, save.PlotFile);
  if (err == 0) return;
  // An earlier piece made the file, a later one failed: it holds only the
  // start of the drawing. (A file that failed as it was made is gone.)
  if (save.PlotFile.Started && !save.PlotFile.ToStdout) platform::RemoveRegularFile(save.PlotFile.Name);
  EndOnWriteFailure(pc, OutputFile::PlotFile, stream.PlotFileName, err);
}

}  // namespace control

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
  platform::StartSaveFile(save.FormulaFile, "", false);
}

namespace {

// Both files given up: nothing of the save is left.
WriteFailure Failed(DrawingSave& save, OutputFile file, const std::string& name, int err) {
  platform::AbandonSaveFile(save.FormulaFile);
  platform::AbandonSaveFile(save.PlotFile);
  return {file, name, err};
}

}  // namespace

WriteFailure TryStartSave(const state::ProgramState& state, const plotdevice::PlotStream& stream, DrawingSave& save,
                          bool withFormulas) {
  const std::string formulaName = withFormulas ? FormulaFileName(stream.PlotFileName) : "";
  platform::StartSaveFile(save.FormulaFile, formulaName, false);
  if (withFormulas)
    if (const int err = platform::OpenSaveFile(save.FormulaFile))
      return Failed(save, OutputFile::FormulaFile, formulaName, err);
  // A formula file that is a FIFO or a device is written and closed at
  // once, as it always was: its reader may wait for its end before it opens
  // the plot file.
  const bool streamed = withFormulas && save.FormulaFile.Way == platform::SaveWay::Stream;
  if (streamed) {
    int err = WriteFormulaFile(state, save.FormulaFile);
    if (err == 0) err = platform::CloseSaveFile(save.FormulaFile);
    if (err != 0) return Failed(save, OutputFile::FormulaFile, formulaName, err);
  }
  if (const int err = platform::OpenSaveFile(save.PlotFile))
    return Failed(save, OutputFile::PlotFile, stream.PlotFileName, err);
  if (withFormulas && !streamed)
    if (const int err = WriteFormulaFile(state, save.FormulaFile))
      return Failed(save, OutputFile::FormulaFile, formulaName, err);
  return {OutputFile::PlotFile, stream.PlotFileName, 0};
}

void StartSave(const state::ProgramState& state, const plotdevice::PlotStream& stream, DrawingSave& save,
               bool withFormulas, platform::Pc& pc) {
  const WriteFailure failed = TryStartSave(state, stream, save, withFormulas);
  if (failed.Error) EndOnWriteFailure(pc, failed.File, failed.Name, failed.Error);
}

WriteFailure TryCompleteSave(platform::Pc& pc, plotdevice::PlotStream& stream, const plotdevice::DrawingRecord& record,
                             DrawingSave& save) {
  const std::string& plotName = stream.PlotFileName;
  // A write that failed while the stream filled is the one reported.
  int err = stream.WriteError;
  if (err == 0) err = save.Format->Writer(pc, stream, record, save.PlotFile);
  if (err == 0) err = platform::CloseSaveFile(save.PlotFile);
  if (err != 0) return Failed(save, OutputFile::PlotFile, plotName, err);
  // A formula file not asked for, or one streamed already, is not open.
  if ((err = platform::CloseSaveFile(save.FormulaFile)) != 0)
    return Failed(save, OutputFile::FormulaFile, save.FormulaFile.Name, err);
  // A break while the drawing was saved: no file takes its place.
  if (platform::BreakRequested) {
    Failed(save, OutputFile::PlotFile, plotName, EINTR);
    platform::CheckBreak(pc);
  }
  platform::SaveFile* const files[] = {&save.FormulaFile, &save.PlotFile};
  int failed = 0;
  if ((err = platform::ReplaceSaveFiles(files, 2, failed)) != 0)
    return failed == 0 ? Failed(save, OutputFile::FormulaFile, save.FormulaFile.Name, err)
                       : Failed(save, OutputFile::PlotFile, plotName, err);
  return {OutputFile::PlotFile, plotName, 0};
}

void CompleteSave(platform::Pc& pc, plotdevice::PlotStream& stream, const plotdevice::DrawingRecord& record,
                  DrawingSave& save) {
  const WriteFailure failed = TryCompleteSave(pc, stream, record, save);
  if (failed.Error) EndOnWriteFailure(pc, failed.File, failed.Name, failed.Error);
}

}  // namespace control

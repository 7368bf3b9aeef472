#include "control/output_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "control/formula_file.h"
#include "platform/cp865.h"
#include "platform/files.h"
#include "platform/graph_png.h"
#include "platform/pc.h"
#include "platform/visible_text.h"
#include "platform/write_all.h"
#include "plotdevice/drawing_record.h"
#include "plotdevice/svg_writer.h"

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

// The picture of a drawing in the SVG or PNG format, or the error number
// that keeps it from being made.
int DrawingPicture(const platform::Pc& pc, const plotdevice::PlotStream& stream, std::string& bytes) {
  if (stream.Format == plotdevice::PlotFormat::Png) {
    bytes = platform::EncodeGraphPng(pc.Graph);
    return bytes.empty() ? ENOMEM : 0;
  }
  // A record that missed a stroke would give a picture that is not the
  // drawing (the plot pass never draws that much).
  if (!stream.Record || stream.Record->Incomplete) return EFBIG;
  bytes = plotdevice::DrawingToSvg(*stream.Record, pc.Graph.Palette);
  return 0;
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

void SaveFormulaFile(const state::ProgramState& state, const plotdevice::PlotStream& stream, platform::Pc& pc) {
  const std::string name = FormulaFileName(stream.PlotFileName);
  if (const int err = WriteFormulaFile(state, name)) EndOnWriteFailure(pc, OutputFile::FormulaFile, name, err);
}

void ClosePlotFile(platform::Pc& pc, plotdevice::PlotStream& stream) {
  if (const int err = plotdevice::ClosePlotStream(pc, stream)) {
    // An earlier piece made the file, a later one failed: it holds only the
    // start of the drawing. (A file that failed as it was made is gone.)
    if (stream.PlotFileStarted && !stream.PlotToStdout) platform::RemoveRegularFile(stream.PlotFileName);
    EndOnWriteFailure(pc, OutputFile::PlotFile, stream.PlotFileName, err);
  }
}

void SaveDrawing(platform::Pc& pc, plotdevice::PlotStream& stream) {
  if (stream.Format == plotdevice::PlotFormat::Hgl) {
    ClosePlotFile(pc, stream);
    return;
  }
  plotdevice::ClosePlotStream(pc, stream);  // ends the stream; its HP-GL goes nowhere
  std::string bytes;
  int err = DrawingPicture(pc, stream, bytes);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (err == 0)
    err = stream.PlotToStdout ? platform::WriteAll(STDOUT_FILENO, data, bytes.size())
                              : platform::CreateByteFile(stream.PlotFileName, data, bytes.size());
  if (err != 0) EndOnWriteFailure(pc, OutputFile::PlotFile, stream.PlotFileName, err);
}

}  // namespace control

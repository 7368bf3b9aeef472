#include "control/drawing.h"

#include "platform/pc.h"
#include "plotdevice/plot_device.h"
#include "plotting/plot_pass.h"

namespace control {

namespace {

constexpr uint16_t FrameColor = 12;     // light red
constexpr int8_t WhiteBackground = 63;  // EGA palette value

}  // namespace

WriteFailure DrawAndTrySave(state::ProgramState& s, platform::Pc& pc, plotdevice::PlotStream& stream,
                            plotdevice::DrawingRecord& record, DrawingSave& save) {
  const bool saved = stream.PlotOutputOn;
  stream.Record = saved && save.Format->Recorded ? &record : nullptr;
  stream.PlotFile = saved && save.Format->StreamIsFile ? &save.PlotFile : nullptr;
  plotdevice::SwitchGraphMode(pc, stream, s.GraphMode);
  plotdevice::PlotSetColor(pc, stream, FrameColor);
  plotdevice::PlotBackground(pc, WhiteBackground);
  platform::ClearDevice(pc);
  // A write of the plot file that fails stops the drawing where it is; the
  // failure is told when the drawing is saved.
  plotting::PlotCurves(s, pc, stream);
  WriteFailure failed{OutputFile::PlotFile, stream.PlotFileName, 0};
  if (saved) failed = TryCompleteSave(pc, stream, record, save);
  stream.Record = nullptr;
  stream.PlotFile = nullptr;
  return failed;
}

void DrawAndSave(state::ProgramState& s, platform::Pc& pc, plotdevice::PlotStream& stream,
                 plotdevice::DrawingRecord& record, DrawingSave& save) {
  const WriteFailure failed = DrawAndTrySave(s, pc, stream, record, save);
  if (failed.Error) EndOnWriteFailure(pc, failed.File, failed.Name, failed.Error);
}

}  // namespace control

// A plot pass set up as the main loop sets it up: a fresh PC in graphics
// mode, the program state with its sample rows, and the plot stream; the
// formulas go into the slots as compiled code built item by item.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compiler/code_items.h"
#include "compiler/column_program.h"
#include "compiler/real48.h"
#include "plotdevice/plot_device.h"
#include "plotting/plot_pass.h"
#include "testkit/files.h"
#include "testkit/pc_fixture.h"

namespace plottest {

// Postfix code, item by item.
struct Code {
  std::vector<uint8_t> Bytes;
  Code& X() { return Item(0x01); }
  Code& Field(int n) { return Item(static_cast<uint8_t>(n)); }
  Code& Item(uint8_t item) {
    Bytes.push_back(item);
    return *this;
  }
  Code& Literal(double v) {
    uint8_t real[6] = {};
    compiler::EncodeReal48(v, real);
    Bytes.push_back(compiler::ItemLiteral);
    Bytes.insert(Bytes.end(), real, real + 6);
    return *this;
  }
};

struct PlotRig : testkit::PcFixture {
  std::unique_ptr<plotdevice::PlotStream> Stream = std::make_unique<plotdevice::PlotStream>();
  std::vector<state::SampleRow> Rows = std::vector<state::SampleRow>(state::SampleRows);
  platform::SaveFile Target{};  // the plot file, while plot output is on
  int16_t Mode = 0;

  PlotRig() {
    for (int k = 0; k < state::SampleRows; ++k) State->SampleTable[k] = &Rows[k];
    State->FormulaCount = 0;
    plotdevice::InitPlotDevice(*Stream);
    int16_t driver = 0;
    plotdevice::StartGraphics(*Pc, *Stream, driver, Mode);
    Stream->PlotOutputOn = false;
  }

  // Formula `slot` (1..6) with its range; the formulas in use are 1..slot.
  void Formula(int slot, const Code& code, double xMin, double xMax) {
    state::CurveSlot& s = State->Slots[slot];
    s.Code[0] = static_cast<uint8_t>(code.Bytes.size());
    for (size_t i = 0; i < code.Bytes.size(); ++i) s.Code[i + 1] = code.Bytes[i];
    compiler::MakeColumnProgram(s.Code, s.Program);
    s.XMin = xMin;
    s.XMax = xMax;
    if (State->FormulaCount < slot) State->FormulaCount = static_cast<int16_t>(slot);
  }

  // The drawing as the main loop makes it: mode switched (a new stream),
  // colour 12, white background, screen cleared, the plot pass, and the
  // stream closed while plot output is on. Returns the close's error number.
  int Draw() {
    plotdevice::SwitchGraphMode(*Pc, *Stream, Mode);
    plotdevice::PlotSetColor(*Pc, *Stream, 12);
    plotdevice::PlotBackground(*Pc, 63);
    platform::ClearDevice(*Pc);
    plotting::PlotCurves(*State, *Pc, *Stream);
    return Stream->PlotOutputOn ? plotdevice::ClosePlotStream(*Pc, *Stream) : 0;
  }

  // The drawing with plot output on, and the bytes of its plot file
  // (written in a temporary directory of its own).
  std::string DrawToPlotFile() {
    const testkit::TempDir dir;
    platform::StartSaveFile(Target, dir.Path + "/CURVES01.HGL", false);
    Stream->PlotFile = &Target;
    Stream->PlotOutputOn = true;
    std::string bytes;
    const bool drawn = Draw() == 0 && platform::CloseSaveFile(Target) == 0;
    Stream->PlotFile = nullptr;
    if (!drawn || !testkit::ReadFile(Target.Name, bytes)) return "";
    return bytes;
  }

  uint8_t At(int x, int y) const { return Pc->Graph.Pixels[y][x]; }
};

}  // namespace plottest

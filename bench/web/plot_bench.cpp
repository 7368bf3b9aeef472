// The web page's drawing speed: one whole drawing of the README's six
// formulas (mode switch, sampling, evaluation, axes, tick marks, end
// values, curves; the screen only), as plot_bench's BM_PlotSixFormulas
// measures it natively, compiled to wasm with the page's flags and made
// resumable as the page's module is. bench/web/bench.py runs it in
// Chromium and compares it with the native figure.
#include <chrono>
#include <cstdlib>

#include "compiler/compiler.h"
#include "plotting/plot_rig.h"

namespace {

struct SixFormulas {
  const char* Text;
  double XMin, XMax;
} const Formulas[] = {
    {"X*SIN(X)", 0, 10}, {"6*COS(X/2)", -6, 12}, {"SQRT(X)*3", 0, 12},
    {"X/2-4", -6, 4},    {"Y+Y2", 2, 8},         {"8*EXP(-X/4)", -2, 12},
};

plottest::PlotRig* Rig() {
  static plottest::PlotRig* rig = [] {
    auto* r = new plottest::PlotRig;
    for (int c = 1; c <= 6; ++c) {
      state::CurveSlot& s = r->State->Slots[c];
      s.FormulaText = Formulas[c - 1].Text;
      r->State->NameCount = static_cast<int16_t>(c);
      compiler::CompileFormula(*r->State, c);
      if (r->State->ErrorFlag) std::abort();
      s.XMin = Formulas[c - 1].XMin;
      s.XMax = Formulas[c - 1].XMax;
    }
    r->State->FormulaCount = 6;
    return r;
  }();
  return rig;
}

}  // namespace

// The mean time of one drawing over `drawings` drawings, in nanoseconds.
extern "C" __attribute__((export_name("bench_plot"))) double BenchPlot(int drawings) {
  plottest::PlotRig* rig = Rig();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < drawings; ++i)
    if (rig->Draw() != 0) std::abort();
  const auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  return ns / drawings;
}

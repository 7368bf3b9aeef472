#include "plotting/plot_pass.h"

#include <algorithm>
#include <string>

#include "evaluator/evaluator.h"
#include "numtext/number_text.h"
#include "platform/pc.h"
#include "plotdevice/plot_device.h"
#include "plotting/axis_scaling.h"
#include "plotting/screen_point.h"

namespace plotting {

namespace {

constexpr int AxisOverhang = 6;  // each axis line reaches past the other
constexpr int TickLength = 4;
constexpr int LabelGap = 8;  // between an axis and its end values
constexpr size_t LabelLength = 11;
constexpr int FirstCurveColor = 2;  // curve c is drawn in colour c + 2

// One sample row for each pixel column of the frame, N + 1 in all.
static_assert(platform::GraphWidth - 1 - (platform::GraphWidth - 1) / 16 - (platform::GraphWidth - 1) / 8 <
                  state::SampleRows,
              "the sample table holds a row for every pixel column of the frame");

struct AxisEnds {
  double Lo, Hi, Step;
  uint8_t Divisions;
};

// The smallest XMin and the largest XMax of the entered formulas.
AxisEnds XExtremes(const state::ProgramState& state) {
  AxisEnds x{state.Slots[1].XMin, state.Slots[1].XMax, 0, 0};
  for (int c = 2; c <= state.FormulaCount; ++c) {
    x.Lo = std::min(x.Lo, state.Slots[c].XMin);
    x.Hi = std::max(x.Hi, state.Slots[c].XMax);
  }
  return x;
}

// Field 1 of rows 0..n: n + 1 equal parts from lo, the last one part short
// of the axis' upper end. The same values go into xs, one column of X for
// the evaluator.
void SampleX(state::ProgramState& state, const AxisEnds& x, int n, double* xs) {
  for (int k = 0; k <= n; ++k) {
    xs[k] = x.Lo + ((k * x.Step) * x.Divisions) / (n + 1);
    state.SampleTable[k]->Field[1] = xs[k];
  }
}

// Fills field c + 1 of rows 0..n with formula c inside its range and 0
// outside, and widens ylo..yhi by the values that are not 0. The rows of X
// rise with k, so the range covers one run of rows.
void EvaluateCurve(state::ProgramState& state, int c, int n, const double* xs, double& ylo, double& yhi) {
  const state::CurveSlot& slot = state.Slots[c];
  int first = 0, last = n;
  while (first <= n && xs[first] < slot.XMin) ++first;
  while (last >= first && xs[last] > slot.XMax) --last;
  double values[state::SampleRows];
  if (first <= last) evaluator::EvaluateSamplesAt(state, c, first, last, xs + first, values);
  for (int k = 0; k <= n; ++k) {
    const double v = k >= first && k <= last ? values[k - first] : 0;
    state.SampleTable[k]->Field[c + 1] = v;
    if (v != 0) {
      yhi = std::max(yhi, v);
      ylo = std::min(ylo, v);
    }
  }
  state.CurrentRow = static_cast<int16_t>(n);
}

void DrawTicks(platform::Pc& pc, plotdevice::PlotStream& stream, const PlotFrame& f, int dx, int dy) {
  const int height = f.FrameBottom - f.FrameTop, width = f.FrameRight - f.FrameLeft;
  for (int i = 0; i < dy; ++i) {
    const int t = f.FrameTop + (i * height) / dy;
    plotdevice::PlotLine(pc, stream, f.FrameLeft - TickLength, t, f.FrameLeft, t);
  }
  for (int i = 1; i <= dx; ++i) {
    const int t = f.FrameLeft + (i * width) / dx;
    plotdevice::PlotLine(pc, stream, t, f.FrameBottom, t, f.FrameBottom + TickLength);
  }
}

std::string AxisValueText(double v) {
  std::string s = numtext::RealToText(v).substr(0, LabelLength);
  numtext::TrimMantissaZeros(s);
  return s;
}

void DrawAxisValues(platform::Pc& pc, plotdevice::PlotStream& stream, const PlotFrame& f, const AxisEnds& x,
                    const AxisEnds& y) {
  const int16_t left = static_cast<int16_t>(f.FrameLeft - LabelGap);
  platform::SetTextJustify(pc, platform::RightText, platform::CenterText);
  plotdevice::PlotTextXY(pc, stream, left, f.FrameTop, AxisValueText(y.Hi));
  plotdevice::PlotTextXY(pc, stream, left, f.FrameBottom, AxisValueText(y.Lo));
  const int16_t below = static_cast<int16_t>(f.FrameBottom + LabelGap);
  platform::SetTextJustify(pc, platform::CenterText, platform::TopText);
  plotdevice::PlotTextXY(pc, stream, f.FrameLeft, below, AxisValueText(x.Lo));
  plotdevice::PlotTextXY(pc, stream, f.FrameRight, below, AxisValueText(x.Hi));
}

// The screen column of every sample, the same for each curve: FrameLeft +
// the nearest whole number to (width * (X - lo)) / (hi - lo), with the X of
// SampleX.
void SampleColumns(const PlotFrame& f, const AxisEnds& x, int n, const double* xs, int16_t* columns) {
  const int width = f.FrameRight - f.FrameLeft;
  for (int k = 0; k <= n; ++k) columns[k] = ScreenPoint(f.FrameLeft, width, xs[k] - x.Lo, x.Hi - x.Lo);
}

struct CurvePoint {
  int16_t X, Y;
};

// Curve c from its first to its last drawn sample; a sample of 0 has no
// point, and the samples on both sides of it are joined by a chord. All
// points are worked out before the first stroke, so that their divisions
// follow one another without waiting for the drawing.
void DrawCurve(const state::ProgramState& state, platform::Pc& pc, plotdevice::PlotStream& stream, const PlotFrame& f,
               const int16_t* columns, const AxisEnds& y, int c, int n) {
  plotdevice::PlotSetColor(pc, stream, static_cast<uint16_t>(c + FirstCurveColor));
  CurvePoint points[state::SampleRows];
  int count = 0;
  const int height = f.FrameTop - f.FrameBottom;
  for (int k = 0; k <= n; ++k) {
    const double v = state.SampleTable[k]->Field[c + 1];
    if (v == 0) continue;
    points[count++] = {columns[k], ScreenPoint(f.FrameBottom, height, v - y.Lo, y.Hi - y.Lo)};
  }
  if (count > 0) platform::MoveTo(pc, points[0].X, points[0].Y);
  for (int i = 1; i < count; ++i) plotdevice::PlotLineTo(pc, stream, points[i].X, points[i].Y);
  platform::SetTextJustify(pc, platform::LeftText, platform::CenterText);
  if (count > 0 && state.FormulaCount > 1)
    plotdevice::PlotText(pc, stream, std::string(" ") + static_cast<char>('0' + c));
}

}  // namespace

void SetupPlotFrame(platform::Pc& pc, plotdevice::PlotStream& stream, PlotFrame& f) {
  const int maxX = platform::GetMaxX(pc), maxY = platform::GetMaxY(pc);
  f.FrameLeft = static_cast<int16_t>(maxX / 8);
  f.FrameRight = static_cast<int16_t>(maxX - f.FrameLeft / 2);
  f.FrameTop = static_cast<int16_t>(maxY / 16);
  f.FrameBottom = static_cast<int16_t>(maxY - f.FrameTop);
  plotdevice::PlotLine(pc, stream, f.FrameLeft - AxisOverhang, f.FrameBottom, f.FrameRight, f.FrameBottom);
  plotdevice::PlotLine(pc, stream, f.FrameLeft, f.FrameTop, f.FrameLeft, f.FrameBottom + AxisOverhang);
}

void PlotCurves(state::ProgramState& state, platform::Pc& pc, plotdevice::PlotStream& stream) {
  PlotFrame f;
  SetupPlotFrame(pc, stream, f);
  const int n = f.FrameRight - f.FrameLeft;

  AxisEnds x = XExtremes(state);
  x.Divisions = ChooseXAxis(x.Lo, x.Hi, x.Step);
  double xs[state::SampleRows];
  SampleX(state, x, n, xs);

  // The Y range starts from formula 1 at row 0, whatever it is.
  state.CurrentRow = 0;
  AxisEnds y{0, 0, 0, 0};
  y.Lo = y.Hi = evaluator::Evaluate(state, 1);
  for (int c = 1; c <= state.FormulaCount; ++c) EvaluateCurve(state, c, n, xs, y.Lo, y.Hi);
  y.Divisions = ChooseYAxis(y.Lo, y.Hi, y.Step);

  DrawTicks(pc, stream, f, x.Divisions, y.Divisions);
  DrawAxisValues(pc, stream, f, x, y);
  int16_t columns[state::SampleRows];
  SampleColumns(f, x, n, xs, columns);
  for (int c = 1; c <= state.FormulaCount; ++c) DrawCurve(state, pc, stream, f, columns, y, c, n);
}

}  // namespace plotting

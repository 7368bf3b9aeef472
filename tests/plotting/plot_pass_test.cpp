// The drawing on the 640 x 480 screen: frame, tick marks, axis values,
// curves in their colours and their numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plotting/plot_rig.h"

using plottest::Code;
using plottest::PlotRig;

namespace {

constexpr uint8_t Frame = 12;  // the colour the main loop sets before the pass

std::vector<int> Ten(std::initializer_list<int> v) { return v; }

// Columns x0..x1 of row y in `color`.
std::vector<int> ColumnsIn(const PlotRig& r, int y, int x0, int x1, uint8_t color) {
  std::vector<int> xs;
  for (int x = x0; x <= x1; ++x)
    if (r.At(x, y) == color) xs.push_back(x);
  return xs;
}

std::vector<int> RowsIn(const PlotRig& r, int x, int y0, int y1, uint8_t color) {
  std::vector<int> ys;
  for (int y = y0; y <= y1; ++y)
    if (r.At(x, y) == color) ys.push_back(y);
  return ys;
}

// The text's glyphs fill exactly the 8 x 8 cells from (left, top), and the
// one-pixel border around them is free of `color`.
void ExpectText(const PlotRig& r, const std::string& text, int left, int top, uint8_t color, const std::string& id) {
  PlotRig truth;
  platform::SetColor(*truth.Pc, color);
  platform::SetTextJustify(*truth.Pc, platform::LeftText, platform::TopText);
  platform::OutTextXY(*truth.Pc, left, top, text);
  int wrong = 0;
  const int right = left + 8 * static_cast<int>(text.size());
  for (int y = top - 1; y <= top + 8; ++y)
    for (int x = left - 1; x <= right; ++x) wrong += (r.At(x, y) == color) != (truth.At(x, y) == color);
  EXPECT_EQ(wrong, 0) << id << ": \"" << text << "\" at (" << left << ", " << top << ")";
}

TEST(PlotPass, AxisLinesReachSixPixelsPastEachOther) {
  PlotRig r;
  r.Formula(1, Code().X(), 0, 10);
  r.Draw();
  // Left of x = 72 stands the Y axis' lower value, below y = 457 the X
  // axis' lower value.
  EXPECT_EQ(ColumnsIn(r, 450, 72, 639, Frame).front(), 73);
  EXPECT_EQ(ColumnsIn(r, 450, 72, 639, Frame).back(), 600);
  EXPECT_EQ(ColumnsIn(r, 450, 73, 600, Frame).size(), 528u);
  EXPECT_EQ(RowsIn(r, 79, 0, 457, Frame).front(), 29);
  EXPECT_EQ(RowsIn(r, 79, 0, 457, Frame).back(), 456);
  EXPECT_EQ(RowsIn(r, 79, 29, 456, Frame).size(), 428u);
}

TEST(PlotPass, TickMarksAndAxisValues) {
  struct Case {
    const char* id;
    double xMin, xMax;
    std::vector<int> xTicks, yTicks;
    const char *xLo, *xHi, *yLo, *yHi;
  } cases[] = {
      {"0-10", 0, 10, Ten({131, 183, 235, 287, 339, 391, 443, 495, 547, 600}),
       Ten({29, 71, 113, 155, 197, 239, 281, 323, 365, 407}), "0", "10", "0", "10"},
      {"x-trimmed-to-9", 0, 9.05, Ten({136, 194, 252, 310, 368, 426, 484, 542, 600}),
       Ten({29, 75, 122, 169, 216, 262, 309, 356, 403}), "0", "9", "0", "9"},
      {"negative-start", -3.7, 12.2, Ten({136, 194, 252, 310, 368, 426, 484, 542, 600}),
       Ten({29, 75, 122, 169, 216, 262, 309, 356, 403}), "-4", "14", "-4", "14"},
      {"engineering", 0, 12346, Ten({153, 227, 302, 376, 451, 525, 600}), Ten({29, 89, 149, 209, 269, 329, 389}), "0",
       "14E+3", "0", "14E+3"},
      {"thousandths", 0.001, 0.0123, Ten({153, 227, 302, 376, 451, 525, 600}), Ten({29, 89, 149, 209, 269, 329, 389}),
       "0", "14E-3", "0", "14E-3"},
  };
  for (const Case& c : cases) {
    PlotRig r;
    r.Formula(1, Code().X(), c.xMin, c.xMax);
    r.Draw();
    // X ticks hang 4 pixels below the X axis, none at its left end; Y
    // ticks stand 4 pixels left of the Y axis, none at its bottom.
    EXPECT_EQ(ColumnsIn(r, 452, 80, 639, Frame), c.xTicks) << c.id;
    EXPECT_EQ(ColumnsIn(r, 454, 80, 639, Frame), c.xTicks) << c.id;
    EXPECT_TRUE(ColumnsIn(r, 455, 80, 639, Frame).empty()) << c.id;
    EXPECT_EQ(RowsIn(r, 75, 0, 449, Frame), c.yTicks) << c.id;
    EXPECT_EQ(RowsIn(r, 78, 0, 449, Frame), c.yTicks) << c.id;
    EXPECT_TRUE(RowsIn(r, 74, 0, 449, Frame).empty()) << c.id;
    // Y values right-justified at x = 71 and centred on the axis ends; X
    // values centred 8 pixels below the X axis under its ends.
    const int yHiWidth = 8 * static_cast<int>(std::string(c.yHi).size());
    const int yLoWidth = 8 * static_cast<int>(std::string(c.yLo).size());
    ExpectText(r, c.yHi, 71 - yHiWidth, 25, Frame, std::string(c.id) + " y upper");
    ExpectText(r, c.yLo, 71 - yLoWidth, 446, Frame, std::string(c.id) + " y lower");
    ExpectText(r, c.xLo, 79 - 4 * static_cast<int>(std::string(c.xLo).size()), 458, Frame,
               std::string(c.id) + " x lower");
    ExpectText(r, c.xHi, 600 - 4 * static_cast<int>(std::string(c.xHi).size()), 458, Frame,
               std::string(c.id) + " x upper");
  }
}

// The samples divide the X axis into N + 1 = 522 parts: one per pixel
// column from the first sample, and the last one a column short of the
// axis' end.
TEST(PlotPass, OneSampleForEveryColumnEndingOneShortOfTheAxisEnd) {
  PlotRig r;
  r.Formula(1, Code().X(), 0, 10);
  r.Draw();
  const uint8_t curve = 3;
  std::vector<int> columns;
  for (int x = 0; x < 640; ++x)
    if (!RowsIn(r, x, 0, 479, curve).empty()) columns.push_back(x);
  ASSERT_FALSE(columns.empty());
  EXPECT_EQ(columns.front(), 80) << "X = 0 gives 0, which has no point";
  EXPECT_EQ(columns.back(), 599);
  EXPECT_EQ(columns.size(), 520u);
  EXPECT_EQ(RowsIn(r, 599, 0, 479, curve), std::vector<int>{30});
  // Sample 261 is X = 5 exactly, at 260.5 columns right of and 210.5 rows
  // above the axes' corner: both halves go away from zero, to (340, 239).
  EXPECT_EQ(RowsIn(r, 340, 0, 449, curve), std::vector<int>{239});
  EXPECT_DOUBLE_EQ(r.State->SampleTable[521]->Field[1], 5210.0 / 522);
  EXPECT_DOUBLE_EQ(r.State->SampleTable[261]->Field[2], 5.0);
}

// Each curve in colour c + 2 with " c" at its last point; alone, a curve
// gets no number.
TEST(PlotPass, CurveColoursAndNumbers) {
  PlotRig r;
  // Six pieces of the line Y = X, each 1 wide, 0.5 apart: X axis 0..9.
  for (int c = 1; c <= 6; ++c) r.Formula(c, Code().X(), 1.5 * (c - 1), 1.5 * (c - 1) + 1);
  r.Draw();
  for (int c = 1; c <= 6; ++c) {
    const std::string id = "curve " + std::to_string(c);
    const uint8_t color = static_cast<uint8_t>(c + 2);
    const double last = 1.5 * (c - 1) + 1;
    // The last sample at or below the range's end: X = 9 k / 522.
    const int k = static_cast<int>(last * 522 / 9 + 1e-9);
    const double x = 9.0 * k / 522;
    const int px = 79 + static_cast<int>(std::lround(521 * x / 9));
    const int py = 450 - static_cast<int>(std::lround(421 * x / 9));
    EXPECT_EQ(r.At(px, py), color) << id;
    EXPECT_EQ(ColumnsIn(r, py, 0, px, color).back(), px) << id;
    const int first = 79 + static_cast<int>(std::lround(521 * (1.5 * (c - 1)) / 9));
    EXPECT_NEAR(RowsIn(r, first + 1, 0, 449, color).size(), 1u, 1u) << id;
    EXPECT_TRUE(RowsIn(r, first - 2, 0, 449, color).empty()) << id << " starts inside its range";
    ExpectText(r, std::to_string(c), px + 8, py - 4, color, id);
  }
  PlotRig alone;
  alone.Formula(1, Code().X(), 0, 9);
  alone.Draw();
  int right = 0;
  for (int y = 0; y < 480; ++y) right += !ColumnsIn(alone, y, 600, 639, 3).empty();
  EXPECT_EQ(right, 0) << "no curve number with one formula";
}

// Row 0 lies at X = 0, outside formula 1's range 5..10, and yet its value
// there, -20, sets the lower end of the Y axis.
TEST(PlotPass, FormulaOneAtRowZeroSeedsTheYRange) {
  PlotRig r;
  r.Formula(1, Code().X().Literal(20).Item(compiler::ItemMinus), 5, 10);
  r.Formula(2, Code().X(), 0, 10);
  r.Draw();
  ExpectText(r, "-20", 47, 446, Frame, "y lower");
  ExpectText(r, "10", 55, 25, Frame, "y upper");
  EXPECT_EQ(RowsIn(r, 76, 0, 449, Frame), Ten({29, 99, 169, 239, 309, 379}));
  EXPECT_EQ(r.State->SampleTable[0]->Field[2], 0) << "outside its range the sample has no point";
}

// INT(X/4)-1 is 0 from X = 4 to below 8: the samples on both sides, at -1
// and at 1, are joined by one straight chord.
TEST(PlotPass, ZeroSamplesAreBridgedByAChord) {
  PlotRig r;
  r.Formula(
      1, Code().X().Literal(4).Item(compiler::ItemDivide).Item(compiler::ItemInt).Literal(1).Item(compiler::ItemMinus),
      0, 10);
  r.Draw();
  const uint8_t curve = 3;
  // From (287, 450) to (496, 29); halfway it passes column 391 near y = 240.
  const std::vector<int> middle = RowsIn(r, 391, 0, 479, curve);
  ASSERT_FALSE(middle.empty());
  EXPECT_GE(middle.front(), 236);
  EXPECT_LE(middle.back(), 244);
  EXPECT_LE(ColumnsIn(r, 240, 0, 639, curve).size(), 3u) << "nothing drawn at the value 0";
  EXPECT_EQ(ColumnsIn(r, 29, 496, 639, curve).front(), 496);
  EXPECT_EQ(ColumnsIn(r, 450, 80, 287, curve).size(), 208u);
}

TEST(PlotPass, CurvesThatAreZeroEverywhere) {
  struct Case {
    const char* id;
    bool withX;  // formula 1 is X, formula 2 zero; else formula 1 alone is zero
    const char *yLo, *yHi;
  } cases[] = {
      {"one-of-two", true, "0", "10"},
      {"only-seed", false, "-1", "1"},
  };
  for (const Case& c : cases) {
    PlotRig r;
    const Code zero = Code().X().X().Item(compiler::ItemMinus);
    if (c.withX) {
      r.Formula(1, Code().X(), 0, 10);
      r.Formula(2, zero, 0, 10);
    } else {
      r.Formula(1, zero, 0, 10);
    }
    r.Draw();
    const uint8_t zeroColor = c.withX ? 4 : 3;
    int drawn = 0;
    for (int y = 0; y < 480; ++y) drawn += static_cast<int>(ColumnsIn(r, y, 0, 639, zeroColor).size());
    EXPECT_EQ(drawn, 0) << c.id << ": neither curve nor number";
    ExpectText(r, c.yLo, 71 - 8 * static_cast<int>(std::string(c.yLo).size()), 446, Frame, c.id);
    ExpectText(r, c.yHi, 71 - 8 * static_cast<int>(std::string(c.yHi).size()), 25, Frame, c.id);
  }
}

// Whatever the ranges and values, the axes enclose the curve: every point
// lies inside the frame.
TEST(PlotPass, ExtremeRangesStayInsideTheFrame) {
  struct Case {
    const char* id;
    Code code;
    double xMin, xMax;
  } cases[] = {
      {"widest", Code().X(), -1.7E38, 1.7E38},
      {"narrow-far-from-zero", Code().X(), 1E6, 1E6 + 1E-6},
      {"tiny", Code().X(), 1E-30, 3E-30},
      {"huge-constant", Code().Literal(1E20), 0, 10},
      {"squares-near-the-largest-real", Code().X().X().Item(compiler::ItemTimes), -1.3E19, 1.3E19},
      {"negative-within-one-percent", Code().X(), -1000, -990},
  };
  for (const Case& c : cases) {
    PlotRig r;
    r.Formula(1, c.code, c.xMin, c.xMax);
    r.Draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (r.At(x, y) == 3) ++(x >= 79 && x <= 600 && y >= 29 && y <= 450 ? inside : outside);
    EXPECT_GT(inside, 100) << c.id;
    EXPECT_EQ(outside, 0) << c.id;
  }
}

}  // namespace

// The drawing as it reaches the plot file: frame, tick marks, end values
// and every curve as one pen selection, one pen-up move and one pen-down
// list, in the order they are drawn.
#include <gtest/gtest.h>

#include <string>

#include "plotting/plot_rig.h"

using plottest::Code;
using plottest::PlotRig;

namespace {

constexpr size_t HeaderBytes = 43;
const std::string Trailer = "SP0;PU0,0;";
const std::string Size = ";SI00000.2019,00000.3215;LB";

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// The part of the file that draws curve c: from its pen selection to the
// next pen selection or the trailer.
std::string CurvePart(const std::string& file, int c) {
  const std::string pen = "SP" + std::to_string(c + 3) + ";";
  const size_t from = file.find(pen, HeaderBytes + 1);
  if (from == std::string::npos) return "";
  const size_t to = file.find("SP", from + pen.size());
  return file.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(PlotFile, FrameTicksAndEndValuesInDrawingOrder) {
  PlotRig r;
  r.Formula(1, Code().X(), 0, 10);
  const std::string file = r.DrawToPlotFile();
  ASSERT_GT(file.size(), HeaderBytes + Trailer.size());
  std::string body = file.substr(HeaderBytes);
  // Colour 12 set before the pass; the axes, the first point carrying the
  // pen of the current colour and the line type.
  const std::string frame = "SP13;LT;PU1275,455SP13;LT;;PD10485,455;LT;PU1380,7066;PD1380,361;";
  ASSERT_EQ(body.substr(0, frame.size()), frame);
  body.erase(0, frame.size());
  // Ten Y tick marks from the top, then ten X tick marks from the left.
  const int yTicks[] = {7066, 6407, 5747, 5087, 4428, 3768, 3109, 2449, 1790, 1130};
  const int xTicks[] = {2289, 3198, 4106, 5015, 5924, 6833, 7741, 8650, 9559, 10485};
  std::string ticks;
  for (int y : yTicks) ticks += "LT;PU1310," + std::to_string(y) + ";PD1380," + std::to_string(y) + ";";
  for (int x : xTicks) ticks += "LT;PU" + std::to_string(x) + ",455;PD" + std::to_string(x) + ",392;";
  ASSERT_EQ(body.substr(0, ticks.size()), ticks);
  body.erase(0, ticks.size());
  // The end values at their justified corners: Y upper, Y lower, X lower, X upper.
  const std::string values = "DI;PU961,7003" + Size + "10\x03" + "DI;PU1100,392" + Size + "0\x03" + "DI;PU1310,204" +
                             Size + "0\x03" + "DI;PU10345,204" + Size + "10\x03";
  ASSERT_EQ(body.substr(0, values.size()), values);
  body.erase(0, values.size());
  // The curve from its first point (80, 449) to its last (599, 30), and no number.
  EXPECT_EQ(body.substr(0, 22), "SP4;LT;PU1398,471;PD14");
  EXPECT_EQ(body.substr(body.size() - Trailer.size() - 12), ",10467,7050;" + Trailer);
  EXPECT_EQ(Count(body, "LB"), 0u);
}

TEST(PlotFile, EachCurveIsOnePenUpMoveAndOnePenDownList) {
  struct Case {
    const char* id;
    double xMin, xMax;
    size_t points;  // drawn samples
  } cases[] = {
      {"zero-at-the-start", 0, 10, 521},
      // X = 0 at sample 261 has no point: its neighbours are joined.
      {"zero-in-the-middle", -5, 5, 521},
      {"no-zero", 1, 3, 522},
  };
  for (const Case& c : cases) {
    PlotRig r;
    r.Formula(1, Code().X(), c.xMin, c.xMax);
    const std::string curve = CurvePart(r.DrawToPlotFile(), 1);
    ASSERT_EQ(curve.substr(0, 6), "SP4;LT") << c.id;
    EXPECT_EQ(Count(curve, "PU"), 1u) << c.id;
    EXPECT_EQ(Count(curve, "PD"), 1u) << c.id;
    const size_t pd = curve.find("PD");
    const std::string list = curve.substr(pd + 2, curve.find(';', pd) - pd - 2);
    EXPECT_EQ(Count(list, ","), 2 * (c.points - 1) - 1) << c.id;
  }
}

TEST(PlotFile, SeveralCurvesCarryTheirPensAndNumbers) {
  PlotRig r;
  for (int c = 1; c <= 6; ++c) r.Formula(c, Code().X(), 1.5 * (c - 1), 1.5 * (c - 1) + 1);
  const std::string file = r.DrawToPlotFile();
  size_t last = 0;
  for (int c = 1; c <= 6; ++c) {
    const std::string id = "curve " + std::to_string(c);
    const std::string curve = CurvePart(file, c);
    ASSERT_FALSE(curve.empty()) << id;
    const size_t at = file.find(curve);
    EXPECT_GT(at, last) << id << " in order";
    last = at;
    EXPECT_EQ(Count(curve, "LT;PU"), 1u) << id;
    // The number " c" at the curve's last point, left-justified and
    // vertically centred: its label starts 4 pixels lower.
    const size_t pd = curve.find("PD");
    const size_t end = curve.find(';', pd);
    const std::string list = curve.substr(pd + 2, end - pd - 2);
    const std::string lastPoint = list.substr(list.rfind(',', list.rfind(',') - 1) + 1);
    EXPECT_EQ(curve.substr(end + 1, 5), "DI;PU") << id;
    EXPECT_EQ(std::stoi(curve.substr(end + 6)), std::stoi(lastPoint)) << id;
    EXPECT_NE(curve.find(Size + " " + std::to_string(c) + "\x03"), std::string::npos) << id;
  }
}

// Formula 1 at row 0 (X = 0, outside its range 5..10) gives -20, the Y
// axis' lower end, whose value the file carries at its right-justified
// corner (47, 454).
TEST(PlotFile, TheSeedOfTheYRangeReachesTheLowerValue) {
  PlotRig r;
  r.Formula(1, Code().X().Literal(20).Item(compiler::ItemMinus), 5, 10);
  r.Formula(2, Code().X(), 0, 10);
  const std::string file = r.DrawToPlotFile();
  EXPECT_NE(file.find("DI;PU821,392" + Size + "-20\x03"), std::string::npos);
  EXPECT_NE(file.find("DI;PU961,7003" + Size + "10\x03"), std::string::npos);
}

}  // namespace

// The plot file as another HP-GL reader sees it: hp2xx reads it with no
// command ignored, and the strokes it draws fall on the pixels that the
// same operations drew on the graphics screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "plotdevice/stream_rig.h"

using namespace plottest;
namespace pd = plotdevice;

namespace {

struct Point {
  double X, Y;
};

// A stroke hp2xx drew: pen down from the first point through the others.
struct Stroke {
  int Pen;
  std::vector<Point> Points;
};

// What the test drew, in screen pixels: line strokes, or one label.
struct Item {
  const char* Id;
  std::vector<Point> Line;  // empty for a label
  Point LabelStart;         // bottom-left corner of the drawn text's cell
  int LabelWidth;
  bool Vertical;
};

// Consecutive items in one colour; a label may only come last.
struct Group {
  uint8_t Color;
  std::vector<Item> Items;
};

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Runs hp2xx on the plot file, its simple HP-GL output to `out` and its
// report to `log`; returns the exit code.
int RunHp2xx(const std::string& program, const std::string& plot, const std::string& out, const std::string& log) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(program.c_str(), program.c_str(), "-m", "hpgl", "-f", out.c_str(), "-l", log.c_str(), plot.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Reads hp2xx's HP-GL: "SPn", "PUx,y", "PDx,y[,x,y...]", "PA". A stroke
// that never puts the pen down is no stroke.
std::vector<Stroke> ReadStrokes(const std::string& hpgl) {
  std::vector<Stroke> strokes;
  std::stringstream commands(hpgl);
  std::string command;
  int pen = 0;
  while (std::getline(commands, command, ';')) {
    if (command.size() < 2) continue;
    const std::string name = command.substr(0, 2);
    std::vector<double> numbers;
    std::stringstream args(command.substr(2));
    std::string number;
    while (std::getline(args, number, ',')) numbers.push_back(std::atof(number.c_str()));
    if (name == "SP" && !numbers.empty()) pen = static_cast<int>(numbers[0]);
    if (name == "PU" && numbers.size() >= 2) {
      if (!strokes.empty() && strokes.back().Points.size() < 2) strokes.pop_back();
      strokes.push_back({pen, {{numbers[0], numbers[1]}}});
    }
    if (name == "PD" && !strokes.empty())
      for (size_t i = 0; i + 1 < numbers.size(); i += 2) strokes.back().Points.push_back({numbers[i], numbers[i + 1]});
  }
  if (!strokes.empty() && strokes.back().Points.size() < 2) strokes.pop_back();
  return strokes;
}

// Strokes in runs of one pen, as the groups were drawn.
std::vector<std::vector<Stroke>> ByPen(const std::vector<Stroke>& strokes) {
  std::vector<std::vector<Stroke>> runs;
  for (const Stroke& s : strokes) {
    if (runs.empty() || runs.back().back().Pen != s.Pen) runs.emplace_back();
    runs.back().push_back(s);
  }
  return runs;
}

// The instructions of a plot file as HP-GL spells them: two capital
// letters, then numbers (or, for LB, the text up to ETX); ";" between them.
// Bytes that fit nowhere are stray.
struct Syntax {
  int Commands = 0;
  int Stray = 0;
};

Syntax ScanPlotFile(const std::string& file) {
  auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto parameter = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == ',' || c == '.'; };
  Syntax syntax;
  size_t i = 0;
  while (i < file.size()) {
    if (file[i] == '\x1B') {  // a device-control sequence ends with ":"
      while (i < file.size() && file[i] != ':') ++i;
      ++i;
    } else if (file[i] == ';') {
      ++i;
    } else if (i + 1 < file.size() && capital(file[i]) && capital(file[i + 1])) {
      ++syntax.Commands;
      const bool label = file.compare(i, 2, "LB") == 0;
      i += 2;
      if (label) {
        while (i < file.size() && file[i] != '\x03') ++i;
        ++i;
      } else {
        while (i < file.size() && parameter(file[i])) ++i;
      }
    } else {
      ++syntax.Stray;
      ++i;
    }
  }
  return syntax;
}

int ReportedCount(const std::string& report, const std::string& what) {
  const size_t at = report.find(what);
  return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + what.size());
}

// One scale and offset per axis, fitted by least squares.
struct AxisMap {
  double Scale = 1, Offset = 0;
  double operator()(double v) const { return Scale * v + Offset; }
};

AxisMap Fit(const std::vector<std::pair<double, double>>& pairs) {
  double su = 0, sp = 0, suu = 0, sup = 0;
  const double n = static_cast<double>(pairs.size());
  for (auto [u, p] : pairs) {
    su += u;
    sp += p;
    suu += u * u;
    sup += u * p;
  }
  AxisMap m;
  m.Scale = (n * sup - su * sp) / (n * suu - su * su);
  m.Offset = (sp - m.Scale * su) / n;
  return m;
}

// The drawing: frame lines, curves as line-to runs each closed by its
// number, and axis values with every justification.
std::vector<Group> Draw(platform::Pc& pc, pd::PlotStream& s) {
  std::vector<Group> groups;
  auto line = [&](const char* id, std::vector<Point> points) {
    groups.back().Items.push_back({id, points, {}, 0, false});
  };
  auto label = [&](const char* id, Point start, int width, bool vertical) {
    groups.back().Items.push_back({id, {}, start, width, vertical});
  };
  auto color = [&](uint8_t c) {
    pd::PlotSetColor(pc, s, c);
    groups.push_back({c, {}});
  };
  color(1);
  pd::PlotLine(pc, s, 73, 450, 600, 450);
  line("frame-bottom", {{73, 450}, {600, 450}});
  color(2);
  pd::PlotLine(pc, s, 79, 29, 79, 456);
  line("frame-left", {{79, 29}, {79, 456}});
  color(12);
  platform::MoveTo(pc, 100, 400);
  pd::PlotLineTo(pc, s, 150, 300);
  pd::PlotLineTo(pc, s, 220, 350);
  pd::PlotLineTo(pc, s, 300, 120);
  line("curve-1", {{100, 400}, {150, 300}, {220, 350}, {300, 120}});
  platform::SetTextJustify(pc, 0, 0);
  pd::PlotText(pc, s, "E1");
  label("curve-1-number", {300, 120}, 16, false);
  color(1);
  platform::SetTextJustify(pc, 2, 1);
  pd::PlotTextXY(pc, s, 71, 200, "E-2.5");
  label("right-centre", {31, 204}, 40, false);
  color(3);
  platform::SetTextJustify(pc, 1, 2);
  pd::PlotTextXY(pc, s, 320, 458, "H0.5");
  label("centre-top", {304, 466}, 32, false);
  color(2);
  platform::MoveTo(pc, 400, 50);
  pd::PlotLineTo(pc, s, 450, 60);
  pd::PlotLineTo(pc, s, 500, 40);
  pd::PlotLineTo(pc, s, 630, 470);
  line("curve-2", {{400, 50}, {450, 60}, {500, 40}, {630, 470}});
  color(3);
  platform::SetTextJustify(pc, 0, 0);
  pd::PlotTextXY(pc, s, 500, 300, "K\x92\x9D");
  label("danish-letters", {500, 300}, 24, false);
  color(1);
  pd::PlotLine(pc, s, 600, 100, 620, 300);
  line("line-a", {{600, 100}, {620, 300}});
  pd::PlotLine(pc, s, 620, 300, 560, 310);
  line("line-b", {{620, 300}, {560, 310}});
  color(2);
  pc.Graph.Direction = platform::VertDir;
  pd::PlotTextXY(pc, s, 200, 200, "E3");
  label("vertical", {200, 200}, 16, true);
  pc.Graph.Direction = platform::HorizDir;
  return groups;
}

// A pixel of the colour at most one pixel away from (x, y).
bool LitNear(const StreamRig& r, double x, double y, uint8_t color) {
  const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = cx + dx, py = cy + dy;
      if (px >= 0 && py >= 0 && px < platform::GraphWidth && py < platform::GraphHeight && r.At(px, py) == color)
        return true;
    }
  return false;
}

TEST(PlotReadback, Hp2xxDrawsWhatTheScreenShows) {
  const std::string hp2xx = FindInPath("hp2xx");
  if (hp2xx.empty()) GTEST_SKIP() << "hp2xx is not installed";
  StreamRig r;
  const std::vector<Group> groups = Draw(*r.Pc, *r.Stream);
  pd::ClosePlotStream(*r.Pc, *r.Stream);

  const std::string out = r.Dir.Path + "/readback.hpgl", log = r.Dir.Path + "/readback.log";
  ASSERT_EQ(RunHp2xx(hp2xx, r.Path(), out, log), 0);
  std::string report, hpgl;
  ASSERT_TRUE(testkit::ReadFile(log, report));
  ASSERT_TRUE(testkit::ReadFile(out, hpgl));
  const Syntax syntax = ScanPlotFile(r.File());
  EXPECT_EQ(syntax.Stray, 0);
  EXPECT_GT(syntax.Commands, 40);
  EXPECT_EQ(ReportedCount(report, "HPGL commands read:"), syntax.Commands) << report;
  EXPECT_EQ(ReportedCount(report, "HPGL command(s) ignored:"), 0) << report;

  const auto runs = ByPen(ReadStrokes(hpgl));
  ASSERT_EQ(runs.size(), groups.size()) << hpgl;

  // Pair the line vertices with their pixels, fit the map, then compare.
  std::vector<std::pair<double, double>> xs, ys;
  for (size_t g = 0; g < groups.size(); ++g)
    for (size_t i = 0; i < groups[g].Items.size() && i < runs[g].size(); ++i) {
      const Item& item = groups[g].Items[i];
      const Stroke& stroke = runs[g][i];
      if (item.Line.empty() || stroke.Points.size() != item.Line.size()) continue;
      for (size_t k = 0; k < item.Line.size(); ++k) {
        xs.push_back({stroke.Points[k].X, item.Line[k].X});
        ys.push_back({stroke.Points[k].Y, item.Line[k].Y});
      }
    }
  ASSERT_GE(xs.size(), 4u);
  const AxisMap mapX = Fit(xs), mapY = Fit(ys);

  // The lines alone, to tell a label's pixels from those of a curve it ends.
  StreamRig lines;
  for (const Group& group : groups) {
    platform::SetColor(*lines.Pc, group.Color);
    for (const Item& item : group.Items)
      for (size_t k = 0; k + 1 < item.Line.size(); ++k)
        platform::Line(*lines.Pc, static_cast<int>(item.Line[k].X), static_cast<int>(item.Line[k].Y),
                       static_cast<int>(item.Line[k + 1].X), static_cast<int>(item.Line[k + 1].Y));
  }

  for (size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    const std::vector<Stroke>& run = runs[g];
    size_t next = 0;
    for (const Item& item : group.Items) {
      SCOPED_TRACE(item.Id);
      if (!item.Line.empty()) {
        ASSERT_LT(next, run.size());
        const Stroke& stroke = run[next++];
        ASSERT_EQ(stroke.Points.size(), item.Line.size());
        for (size_t k = 0; k < item.Line.size(); ++k) {
          EXPECT_NEAR(mapX(stroke.Points[k].X), item.Line[k].X, 1.0) << "vertex " << k;
          EXPECT_NEAR(mapY(stroke.Points[k].Y), item.Line[k].Y, 1.0) << "vertex " << k;
        }
        // Every step along hp2xx's stroke lies on the drawn pixels.
        for (size_t k = 0; k + 1 < stroke.Points.size(); ++k) {
          const Point a{mapX(stroke.Points[k].X), mapY(stroke.Points[k].Y)};
          const Point b{mapX(stroke.Points[k + 1].X), mapY(stroke.Points[k + 1].Y)};
          const int steps = static_cast<int>(4 * std::hypot(b.X - a.X, b.Y - a.Y)) + 1;
          int missed = 0;
          for (int t = 0; t <= steps; ++t) {
            const double f = static_cast<double>(t) / steps;
            if (!LitNear(r, a.X + f * (b.X - a.X), a.Y + f * (b.Y - a.Y), group.Color)) ++missed;
          }
          EXPECT_EQ(missed, 0) << "segment " << k;
        }
        continue;
      }
      // A label is every stroke left in its group. Horizontal text starts at
      // its cell's bottom-left corner, text turned upwards at the corner
      // where its baseline begins.
      ASSERT_LT(next, run.size()) << "no strokes for the label";
      double minX = 1e30, maxX = -1e30, minY = 1e30;
      for (; next < run.size(); ++next)
        for (const Point& p : run[next].Points) {
          minX = std::min(minX, p.X);
          maxX = std::max(maxX, p.X);
          minY = std::min(minY, p.Y);
        }
      const double startX = mapX(item.Vertical ? maxX : minX), startY = mapY(minY);
      EXPECT_NEAR(startX, item.LabelStart.X, 1.0);
      EXPECT_NEAR(startY, item.LabelStart.Y, 1.0);
      // The screen's glyphs fill the cell that starts there.
      const int x0 = static_cast<int>(item.LabelStart.X), y0 = static_cast<int>(item.LabelStart.Y);
      const int left = item.Vertical ? x0 - 8 : x0, right = item.Vertical ? x0 - 1 : x0 + item.LabelWidth - 1;
      const int top = item.Vertical ? y0 - item.LabelWidth + 1 : y0 - 8, bottom = item.Vertical ? y0 : y0 - 1;
      int inside = 0, outside = 0;
      for (int y = top - 4; y <= bottom + 4; ++y)
        for (int x = left - 4; x <= right + 4; ++x)
          if (x >= 0 && y >= 0 && x < platform::GraphWidth && y < platform::GraphHeight && r.At(x, y) == group.Color &&
              lines.At(x, y) != group.Color)
            ++(x >= left && x <= right && y >= top && y <= bottom ? inside : outside);
      EXPECT_GT(inside, 0);
      EXPECT_EQ(outside, 0);
    }
    EXPECT_EQ(next, run.size()) << "strokes left over in group " << g;
  }
}

}  // namespace

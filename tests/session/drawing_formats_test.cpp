// The drawing formats a saved drawing is written in, chosen by the name
// typed at the save prompt: the plot file of every name that is not .SVG
// or .PNG is byte for byte the reviewed HP-GL of the drawing; a .PNG is the
// graphics screen as drawn, pixel for pixel; a .SVG, rendered by another
// program (rsvg-convert), puts its strokes within a pixel of the screen's
// and its labels where the plot file puts them.
//
// KURVEX_UPDATE_GOLDEN=1 writes the reviewed plot files anew after a
// deliberate change of the drawing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "plotdevice/plot_format.h"
#include "session/command_child.h"
#include "session/format_drawings.h"
#include "testkit/picture.h"
#include "testkit/session.h"

using namespace testkit;
using namespace formattest;

namespace {

// Runs the drawing's keys with `saveKeys` at the save prompt and "s" on the
// drawing; a directory `subdir` is made first when given.
SessionResult SaveDrawing(const Drawing& d, const std::string& saveKeys, const std::string& subdir = "") {
  std::string dir = MakeTempDir();
  if (!subdir.empty()) {
    EXPECT_EQ(mkdir((dir + "/" + subdir).c_str(), 0755), 0);
  }
  SessionResult r = RunSession(EntryKeys(d) + saveKeys + "s", dir);
  r.Owned.Path = dir;  // removed with the result
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  return r;
}

TEST(DrawingFormats, OtherNamesGiveTheReviewedPlotFile) {
  const bool update = std::getenv("KURVEX_UPDATE_GOLDEN") != nullptr;
  for (const Drawing& d : Drawings()) {
    SCOPED_TRACE(d.Id);
    const SessionResult offered = SaveDrawing(d, "<Enter>");
    std::string plot, golden;
    ASSERT_TRUE(ReadFile(offered.Dir + "/CURVES01.HGL", plot));
    if (update) WriteFile(GoldenPlot(d), plot);
    ASSERT_TRUE(ReadFile(GoldenPlot(d), golden)) << GoldenPlot(d);
    EXPECT_TRUE(plot == golden) << "KURVEX_UPDATE_GOLDEN=1 takes this plot file as the reviewed one";

    struct Case {
      const char* id;
      const char* name;    // typed at the save prompt
      const char* subdir;  // made before the session
      const char* plotFile;
      const char* formulaFile;
    } cases[] = {
        {"other-extension", "PLOT.TXT", "", "PLOT.TXT", "PLOT.FKT"},
        {"no-dot", "PLOTS", "", "PLOTS", "PLOTS.FKT"},
        {"svg-not-last", "PLOT.SVG.HGL", "", "PLOT.SVG.HGL", "PLOT.FKT"},
        {"dot-in-directory-only", "A.SVG/PLOT", "A.SVG", "A.SVG/PLOT", "A.SVG/PLOT.FKT"},
        {"svg-without-name", "PLOT.SV", "", "PLOT.SV", "PLOT.FKT"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      const SessionResult r = SaveDrawing(d, SaveAsKeys(c.name), c.subdir);
      std::string bytes;
      EXPECT_TRUE(ReadFile(r.Dir + "/" + c.plotFile, bytes));
      EXPECT_TRUE(bytes == golden) << bytes.size() << " bytes, not the reviewed " << golden.size();
      EXPECT_TRUE(FileExists(r.Dir + "/" + c.formulaFile));
    }
  }
}

// The first graphics snapshot: the drawing while the program waits for
// the key after it.
std::string DrawingSnapshot(const SessionResult& r) {
  for (const std::string& name : r.Snapshots)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) return r.Dir + "/" + name;
  return "";
}

struct Label {
  int X, Y;  // plotter units, as the plot file gives them
  std::string Text;
  bool operator==(const Label& o) const { return X == o.X && Y == o.Y && Text == o.Text; }
};

std::string Describe(const std::vector<Label>& labels) {
  std::string s;
  for (const Label& l : labels) s += "(" + std::to_string(l.X) + "," + std::to_string(l.Y) + " '" + l.Text + "') ";
  return s;
}

// The labels of a plot file: "DI;PU" x "," y ";SI...;LB" text ETX.
std::vector<Label> PlotFileLabels(const std::string& plot) {
  std::vector<Label> labels;
  const std::regex label("DI;PU(-?[0-9]+),(-?[0-9]+);SI00000\\.2019,00000\\.3215;LB([^\x03]*)\x03");
  for (std::sregex_iterator i(plot.begin(), plot.end(), label), end; i != end; ++i)
    labels.push_back({std::stoi((*i)[1]), std::stoi((*i)[2]), (*i)[3]});
  return labels;
}

// A label of the SVG picture, in its pixels.
struct SvgText {
  double X, Y;
  std::string Text;
};

std::vector<SvgText> SvgTexts(const std::string& svg) {
  std::vector<SvgText> texts;
  const std::regex text("<text [^>]*x=\"(-?[0-9.]+)\" y=\"(-?[0-9.]+)\"[^>]*>([^<]*)</text>");
  for (std::sregex_iterator i(svg.begin(), svg.end(), text), end; i != end; ++i)
    texts.push_back({std::stod((*i)[1]), std::stod((*i)[2]), (*i)[3]});
  return texts;
}

// Screen pixels to plotter units, as the plot file converts a point of
// the 640 x 480 screen.
std::vector<Label> InPlotterUnits(const std::vector<SvgText>& texts) {
  std::vector<Label> labels;
  for (const SvgText& t : texts) {
    const int x = static_cast<int>(t.X), y = static_cast<int>(t.Y);
    EXPECT_EQ(x, t.X) << "a label starts on a pixel's edge";
    EXPECT_EQ(y, t.Y) << "a label's baseline lies on a pixel's edge";
    labels.push_back({x * 11167 / 639, (479 - y) * 7522 / 479, t.Text});
  }
  return labels;
}

struct Rgb {
  int R, G, B;
};

Rgb At(const Picture& p, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * p.Width + static_cast<size_t>(x)) * 3;
  return {p.Rgb[i], p.Rgb[i + 1], p.Rgb[i + 2]};
}

bool IsWhite(const Rgb& c) { return c.R == 255 && c.G == 255 && c.B == 255; }
int Ink(const Rgb& c) { return 765 - c.R - c.G - c.B; }

// How far a rendered colour lies from the blends of white with the
// screen's colour `want` (anti-aliasing mixes a stroke with the white).
double OffTheBlend(const Rgb& got, const Rgb& want) {
  const double dw[3] = {255.0 - want.R, 255.0 - want.G, 255.0 - want.B};
  const double dg[3] = {255.0 - got.R, 255.0 - got.G, 255.0 - got.B};
  const double ww = dw[0] * dw[0] + dw[1] * dw[1] + dw[2] * dw[2];
  const double t = ww > 0 ? std::clamp((dg[0] * dw[0] + dg[1] * dw[1] + dg[2] * dw[2]) / ww, 0.0, 1.0) : 0;
  double off = 0;
  for (int k = 0; k < 3; ++k) off = std::max(off, std::abs(dg[k] - t * dw[k]));
  return off;
}

struct Box {
  int Left, Top, Right, Bottom;  // inclusive
  bool Holds(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};

// Where a label's letters may lie in the rendered picture: its 8-unit
// cells, and above its baseline the height of a font of 13.3 units.
Box TextArea(const SvgText& t) {
  const int x = static_cast<int>(t.X), y = static_cast<int>(t.Y);
  return {x - 1, y - 12, x + 8 * static_cast<int>(t.Text.size()), y + 3};
}

// The screen's drawn pixels (all but the white background) outside the
// labels' areas against the rendered SVG: each has ink within one pixel,
// there in a blend of its own colour, and each clearly inked rendered pixel
// has a drawn pixel within one.
void CompareStrokes(const Picture& screen, const Picture& svg, const std::vector<SvgText>& texts) {
  ASSERT_EQ(svg.Width, screen.Width);
  ASSERT_EQ(svg.Height, screen.Height);
  const int w = static_cast<int>(screen.Width), h = static_cast<int>(screen.Height);
  std::vector<Box> areas;
  for (const SvgText& t : texts) areas.push_back(TextArea(t));
  auto inText = [&](int x, int y) {
    return std::any_of(areas.begin(), areas.end(), [&](const Box& b) { return b.Holds(x, y); });
  };
  int missed = 0, offColour = 0, stray = 0, drawn = 0;
  std::string first;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (inText(x, y)) continue;
      const Rgb s = At(screen, x, y);
      bool nearDrawn = false, otherColourNear = false;
      int bestInk = 0;
      Rgb best{255, 255, 255};
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const Rgb n = At(screen, nx, ny);
          const bool within1 = std::abs(dx) <= 1 && std::abs(dy) <= 1;
          if (!IsWhite(n) && within1) nearDrawn = true;
          if (!IsWhite(n) && (n.R != s.R || n.G != s.G || n.B != s.B)) otherColourNear = true;
          const Rgb r = At(svg, nx, ny);
          if (within1 && Ink(r) > bestInk) {
            bestInk = Ink(r);
            best = r;
          }
        }
      if (!IsWhite(s)) {
        ++drawn;
        if (bestInk == 0) {
          if (missed++ == 0) first = "no ink near (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        } else if (!otherColourNear && OffTheBlend(best, s) > 48) {
          if (offColour++ == 0 && first.empty())
            first = "colour at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
      if (Ink(At(svg, x, y)) > 96 && !nearDrawn) {
        if (stray++ == 0 && first.empty())
          first = "stray ink at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  EXPECT_GT(drawn, 1000);
  EXPECT_EQ(missed, 0) << first;
  EXPECT_EQ(offColour, 0) << first;
  EXPECT_EQ(stray, 0) << first;
}

// Every letter cell of a label but a blank one has ink (outside the
// labels' areas CompareStrokes finds no ink but the strokes').
void CompareLabelInk(const Picture& svg, const std::vector<SvgText>& texts) {
  for (const SvgText& t : texts) {
    SCOPED_TRACE(t.Text);
    const Box area = TextArea(t);
    for (size_t i = 0; i < t.Text.size(); ++i) {
      if (t.Text[i] == ' ') continue;
      const int left = static_cast<int>(t.X) + 8 * static_cast<int>(i);
      int ink = 0;
      for (int y = area.Top; y <= area.Bottom; ++y)
        for (int x = left; x < left + 8; ++x) ink += Ink(At(svg, x, y)) > 96;
      EXPECT_GT(ink, 3) << "letter " << i << " of the label at " << t.X << "," << t.Y;
    }
  }
}

TEST(DrawingFormats, SvgHasThePlotFilesStrokesAndLabels) {
  std::string version;
  ASSERT_EQ(RunShell("rsvg-convert --version", version), 0) << "rsvg-convert is needed: " << version;
  for (const Drawing& d : Drawings()) {
    SCOPED_TRACE(d.Id);
    const SessionResult r = SaveDrawing(d, SaveAsKeys("PLOT.SVG"));
    std::string svg, golden, formulas, report;
    ASSERT_TRUE(ReadFile(r.Dir + "/PLOT.SVG", svg));
    EXPECT_TRUE(FileExists(r.Dir + "/PLOT.FKT"));
    EXPECT_FALSE(FileExists(r.Dir + "/CURVES01.HGL"));
    EXPECT_FALSE(FileExists(r.Dir + "/PLOTFILE.HPG"));
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 640 480\""), std::string::npos);
    EXPECT_EQ(
        RunShell("python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' '" + r.Dir + "/PLOT.SVG'",
                 report),
        0)
        << "not well-formed XML: " << report;

    ASSERT_TRUE(ReadFile(GoldenPlot(d), golden));
    const std::vector<SvgText> texts = SvgTexts(svg);
    const std::vector<Label> want = PlotFileLabels(golden);
    EXPECT_GE(want.size(), 4u);
    EXPECT_EQ(Describe(InPlotterUnits(texts)), Describe(want));

    ASSERT_EQ(RunShell("rsvg-convert -o '" + r.Dir + "/render.png' '" + r.Dir + "/PLOT.SVG'", report), 0) << report;
    const Picture screen = ReadPicture(DrawingSnapshot(r)), rendered = ReadPicture(r.Dir + "/render.png");
    ASSERT_EQ(screen.Width, 640u);
    CompareStrokes(screen, rendered, texts);
    CompareLabelInk(rendered, texts);
  }
}

TEST(DrawingFormats, PngIsTheGraphicsScreenPixelForPixel) {
  for (const Drawing& d : Drawings()) {
    SCOPED_TRACE(d.Id);
    for (const char* name : {"PLOT.PNG", "plot.png"}) {
      SCOPED_TRACE(name);
      const SessionResult r = SaveDrawing(d, SaveAsKeys(name));
      const Picture file = ReadPicture(r.Dir + "/" + name), screen = ReadPicture(DrawingSnapshot(r));
      ASSERT_EQ(file.Width, 640u);
      ASSERT_EQ(file.Height, 480u);
      EXPECT_TRUE(file.Rgb == screen.Rgb);
      EXPECT_TRUE(FileExists(r.Dir + "/" + std::string(name, 4) + ".FKT"));
      EXPECT_FALSE(FileExists(r.Dir + "/CURVES01.HGL"));
    }
  }
  // The reviewed pictures of two of the drawings, independent of the
  // snapshots' encoder.
  const struct {
    const char* id;
    const char* golden;
  } reviewed[] = {{"x_sin_x", "x_sin_x.png"}, {"six_formulas", "six_formulas.png"}};
  for (const auto& g : reviewed)
    for (const Drawing& d : Drawings())
      if (std::string(d.Id) == g.id) {
        SCOPED_TRACE(g.id);
        const SessionResult r = SaveDrawing(d, SaveAsKeys("PLOT.PNG"));
        EXPECT_TRUE(ReadPicture(r.Dir + "/PLOT.PNG").Rgb == ReadPicture(GoldenDir + g.golden).Rgb);
      }
}

TEST(DrawingFormats, PictureThatCannotBeWrittenEndsTheProgramAsAPlotFile) {
  const Drawing d = Drawings()[0];
  struct Case {
    const char* id;
    const char* name;
    bool symlinkToFull;  // else a directory in the way
    int exitCode;
  } cases[] = {
      {"svg-is-a-directory", "PLOT.SVG", false, EISDIR},
      {"png-is-a-directory", "PLOT.PNG", false, EISDIR},
      {"svg-on-a-full-disk", "PLOT.SVG", true, ENOSPC},
      {"png-on-a-full-disk", "PLOT.PNG", true, ENOSPC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    const std::string path = dir.Path + "/" + c.name;
    if (c.symlinkToFull) {
      ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    } else {
      ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    }
    const SessionResult r = RunSession(EntryKeys(d) + SaveAsKeys(c.name) + "s", dir.Path);
    EXPECT_EQ(r.ExitCode, c.exitCode);
    EXPECT_EQ(r.Stderr, std::string("Kan ikke skrive plotfilen ") + c.name + ": " + std::strerror(c.exitCode) + "\n");
    EXPECT_FALSE(FileExists(dir.Path + "/PLOT.FKT")) << "a formula file without its picture";
    EXPECT_FALSE(FileExists(dir.Path + "/CURVES01.HGL"));
  }
}

// What a file of each format starts with, so that the file shows which
// writer made it; a format without one here fails the test below.
std::string StartOf(plotdevice::PlotFormat format) {
  switch (format) {
    case plotdevice::PlotFormat::Hgl: return "\x1B.@;3:\x1B.I:IN;DF;";
    case plotdevice::PlotFormat::Svg: return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ";
    case plotdevice::PlotFormat::Png: return "\x89PNG\r\n\x1A\n";
  }
  return "";
}

// Every row of the format table, its extension in upper and in lower case:
// the name typed at the save prompt and the name given to the command line
// reach the same writer (the same bytes, of that format), and so does the
// row's word with --format under a name of no format.
TEST(DrawingFormats, EachExtensionReachesTheSameWriterFromThePromptAndTheCommandLine) {
  const Drawing d = Drawings()[0];
  for (const plotdevice::DrawingFormat& f : plotdevice::DrawingFormatTable()) {
    const std::string start = StartOf(f.Format);
    ASSERT_FALSE(start.empty()) << f.Extension << " has no known start";
    std::string lower = f.Extension;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const std::string& name : {"K." + std::string(f.Extension), "k." + lower}) {
      SCOPED_TRACE(name);
      const SessionResult prompt = SaveDrawing(d, SaveAsKeys(name));
      std::string atPrompt, fromCommand, byWord;
      ASSERT_TRUE(ReadFile(prompt.Dir + "/" + name, atPrompt));
      EXPECT_EQ(atPrompt.compare(0, start.size(), start), 0) << "not written by the " << f.Word << " writer";

      const TempDir dir;
      std::vector<std::string> args = {"-o", name};
      const std::vector<std::string> formulas = FormulaArguments(d);
      args.insert(args.end(), formulas.begin(), formulas.end());
      const sessiontest::CommandRun run = sessiontest::RunCommandLine(dir.Path, args);
      ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
      ASSERT_TRUE(ReadFile(dir.Path + "/" + name, fromCommand));
      EXPECT_TRUE(fromCommand == atPrompt) << fromCommand.size() << " bytes, at the prompt " << atPrompt.size();

      args[1] = "K.OUT";
      args.insert(args.begin(), {"--format", f.Word});
      ASSERT_EQ(sessiontest::RunCommandLine(dir.Path, args).ExitCode, 0);
      ASSERT_TRUE(ReadFile(dir.Path + "/K.OUT", byWord));
      EXPECT_TRUE(byWord == atPrompt) << "--format " << f.Word;
    }
  }
}

}  // namespace

// The format a saved drawing's name asks for: the text after the last dot
// of the name's last component, in any case; HP-GL for everything else.
#include "plotdevice/plot_format.h"

#include <gtest/gtest.h>

namespace {

using plotdevice::PlotFormat;

// Two tables check the lookup by file name and the lookup by bare word, which differ on a miss: a
// name without a known extension still yields Hgl, while a word reports the miss through its
// return value.
TEST(PlotFormat, TheNamesExtensionChoosesTheFormat) {
  struct Case {
    const char* name;
    PlotFormat format;
  } cases[] = {
      {"CURVES01.HGL", PlotFormat::Hgl}, {"PLOT.SVG", PlotFormat::Svg},     {"plot.svg", PlotFormat::Svg},
      {"Plot.Png", PlotFormat::Png},     {"PLOT.PNG", PlotFormat::Png},     {"PLOTS", PlotFormat::Hgl},
      {"PLOT.SVG.HGL", PlotFormat::Hgl}, {"PLOT.HGL.SVG", PlotFormat::Svg}, {"A.SVG/PLOT", PlotFormat::Hgl},
      {"A.PNG/B.SVG", PlotFormat::Svg},  {"DIR/.SVG", PlotFormat::Svg},     {"PLOT.SV", PlotFormat::Hgl},
      {"PLOT.SVGZ", PlotFormat::Hgl},    {"PLOT.", PlotFormat::Hgl},        {"SVG", PlotFormat::Hgl},
      {"PLOT.\x91SVG", PlotFormat::Hgl}, {"A.B/C", PlotFormat::Hgl},        {"", PlotFormat::Hgl},
  };
  // "A.SVG/PLOT" gives Hgl because its only dot belongs to the directory, while "DIR/.SVG" gives
  // Svg with nothing before the dot.
  for (const Case& c : cases) EXPECT_EQ(plotdevice::PlotFormatOfName(c.name), c.format) << c.name;
}

TEST(PlotFormat, WordsNameTheThreeFormats) {
  struct Case {
    const char* word;
    bool known;
    PlotFormat format;
  } cases[] = {
      {"svg", true, PlotFormat::Svg},   {"PNG", true, PlotFormat::Png}, {"Hgl", true, PlotFormat::Hgl},
      {"hpgl", false, PlotFormat::Hgl}, {"sv", false, PlotFormat::Hgl}, {"svgs", false, PlotFormat::Hgl},
      {"", false, PlotFormat::Hgl},
  };
  for (const Case& c : cases) {
    // The unknown words expect this starting value afterwards; for "Hgl" the format cannot show a
    // match, so only the returned bool tells it from "hpgl".
    PlotFormat f = PlotFormat::Hgl;
    EXPECT_EQ(plotdevice::PlotFormatOfWord(c.word, f), c.known) << c.word;
    EXPECT_EQ(f, c.format) << c.word;
  }
}

}  // namespace

// The drawing formats a saved drawing is written in, chosen by the name
// typed at the save prompt: the plot file of every name that is not .SVG
// or .PNG is byte for byte the reviewed HP-GL of the drawing.
//
// KURVEX_UPDATE_GOLDEN=1 writes the reviewed plot files anew after a
// deliberate change of the drawing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "session/format_drawings.h"
#include "testkit/session.h"

using namespace testkit;
using namespace formattest;

namespace {

const std::string GoldenDir = std::string(KURVEX_SOURCE_DIR) + "/tests/session/golden/";

std::string GoldenPlot(const Drawing& d) { return GoldenDir + d.Id + ".hgl"; }

// Runs the drawing's keys with `saveKeys` at the save prompt and "s" on the
// drawing; a directory `subdir` is made first when given.
SessionResult SaveDrawing(const Drawing& d, const std::string& saveKeys, const std::string& subdir = "") {
  std::string dir = MakeTempDir();
  if (!subdir.empty()) EXPECT_EQ(mkdir((dir + "/" + subdir).c_str(), 0755), 0);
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
        {"dot-in-directory-only", "A.SVG/PLOT", "A.SVG", "A.SVG/PLOT", "A.FKT"},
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

}  // namespace

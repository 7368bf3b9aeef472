// The plot file as the user gets it: one complete plot per saved drawing,
// untouched by drawings not saved, and a plot file that cannot be written
// ends the program with the system's error number and a message naming it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "testkit/session.h"

using namespace testkit;

namespace {

const std::string Header = "\x1B.@;3:\x1B.I:IN;DF;PU0,0;SP0;SC0,11632,0,7522;";
const std::string Trailer = "SP0;PU0,0;";

// The welcome key, one formula with its range as offered, and the empty
// second window that ends the entry.
const std::string Entry = "X*SIN(X)<Enter><Enter><Enter><Enter>";
const std::string ClearName = "<Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del><Del>";

TEST(PlotFileSession, FileThatCannotBeCreatedEndsTheProgram) {
  struct Case {
    const char* id;
    const char* nameKeys;   // at the save prompt
    const char* directory;  // in the way of the plot file, UTF-8
    const char* formulaFile;
  } cases[] = {
      {"offered-name", "<Enter>", "CURVES01.HGL", "CURVES01.FKT"},
      {"danish-name", "PLOTT\xC3\x86R.HGL<Enter>", "PLOTT\xC3\x86R.HGL", "PLOTT\xC3\x86R.FKT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TempDir dir;
    ASSERT_EQ(mkdir((dir.Path + "/" + c.directory).c_str(), 0755), 0);
    const std::string keys = std::string("x") + Entry + (c.nameKeys[0] == '<' ? "" : ClearName) + c.nameKeys + "s";
    SessionResult r = RunSession(keys, dir.Path);
    EXPECT_EQ(r.ExitCode, EISDIR);
    EXPECT_EQ(r.Stderr, std::string("Kan ikke skrive plotfilen ") + c.directory + ": " + std::strerror(EISDIR) + "\n");
    EXPECT_FALSE(FileExists(dir.Path + "/" + c.formulaFile)) << "a formula file without its plot file";
    EXPECT_FALSE(FileExists(dir.Path + "/PLOTFILE.HPG"));
  }
}

// The plot file of a session with one saved drawing; checked for being one
// complete plot.
std::string SavedPlot(const std::string& keys) {
  SessionResult r = RunSession(keys);
  EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
  std::string plot;
  EXPECT_TRUE(ReadFile(r.Dir + "/CURVES01.HGL", plot));
  EXPECT_FALSE(FileExists(r.Dir + "/PLOTFILE.HPG"));
  if (plot.size() <= Header.size() + Trailer.size()) {
    ADD_FAILURE() << "plot file of " << plot.size() << " bytes";
    return plot;
  }
  EXPECT_EQ(plot.substr(0, Header.size()), Header);
  EXPECT_EQ(plot.find(Header, 1), std::string::npos) << "one plot only";
  EXPECT_EQ(plot.substr(plot.size() - Trailer.size()), Trailer);
  return plot;
}

TEST(PlotFileSession, EachSavedDrawingReplacesTheFileAndUnsavedOnesLeaveIt) {
  const std::string curve = SavedPlot("x" + Entry + "<Enter>s");
  EXPECT_GT(curve.size(), 2048u) << "the drawing spans more than one buffer";
  const std::string line = SavedPlot("xX<Enter><Enter><Enter><Enter><Enter>s");
  EXPECT_NE(curve, line);
  // The next cycle with the formula replaced by X.
  const std::string lineNext = "x<C-Home>X<Enter><Enter><Enter><Enter>";
  struct Case {
    const char* id;
    std::string keys;
    const std::string& plot;
  } cases[] = {
      {"saved-twice", "x" + Entry + "<Enter>" + lineNext + "<Enter>s", line},
      {"saved-then-skipped", "x" + Entry + "<Enter>" + lineNext + "<C-End>s", curve},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(SavedPlot(c.keys), c.plot);
  }
}

}  // namespace

// From typed keys to the picture: formulas entered, their ranges given, the
// plot file accepted at the save prompt; the drawing on the screen is
// compared pixel for pixel with a reviewed picture, and the plot file is
// read back by an independent HP-GL reader.
//
// After a deliberate change of the drawing, KURVEX_UPDATE_GOLDEN=1 writes
// the new pictures into tests/session/golden/ (and the README's picture);
// look at them before committing them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testkit/picture.h"
#include "testkit/session.h"

using namespace testkit;

namespace {

const std::string SourceDir = KURVEX_SOURCE_DIR;

// The first graphics snapshot: the drawing while the program waits for
// the key after it.
std::string DrawingSnapshot(const SessionResult& r) {
  for (const std::string& name : r.Snapshots)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) return r.Dir + "/" + name;
  return "";
}

void CopyFile(const std::string& from, const std::string& to) {
  std::string bytes;
  ASSERT_TRUE(ReadFile(from, bytes)) << from;
  WriteFile(to, bytes);
}

// Pixels that differ, with the first of them described in `first`.
int ComparePictures(const Picture& got, const Picture& want, std::string& first) {
  if (got.Width != want.Width || got.Height != want.Height) {
    first = "size " + std::to_string(got.Width) + "x" + std::to_string(got.Height);
    return -1;
  }
  int differ = 0;
  for (size_t i = 0; i < got.Rgb.size(); i += 3)
    if (got.Rgb[i] != want.Rgb[i] || got.Rgb[i + 1] != want.Rgb[i + 1] || got.Rgb[i + 2] != want.Rgb[i + 2]) {
      if (differ++ == 0) {
        const size_t pixel = i / 3;
        first = "(" + std::to_string(pixel % got.Width) + ", " + std::to_string(pixel / got.Width) + ")";
      }
    }
  return differ;
}

// hp2xx's report on the plot file, and its exit code.
int ReadBackWithHp2xx(const std::string& dir, const std::string& plotFile, std::string& report) {
  return testkit::RunShell("cd '" + dir + "' && hp2xx -m eps -f readback.eps '" + plotFile + "' </dev/null", report);
}

// The range fields are cleared before the ends are typed.
std::string Range(const std::string& lo, const std::string& hi) {
  std::string clear;
  for (int i = 0; i < 10; ++i) clear += "<Del>";
  return clear + lo + "<Enter>" + clear + hi + "<Enter>";
}

struct Drawing {
  const char* id;
  std::string keys;
  const char* golden;
  bool docs;  // also the picture in the README
};

std::vector<Drawing> Drawings() {
  std::string six = "x";
  const char* formulas[][3] = {
      {"X*SIN(X)", "0", "10"}, {"6*COS(X/2)", "-6", "12"}, {"SQRT(X)*3", "0", "12"},
      {"X/2-4", "-6", "4"},    {"Y+Y2", "2", "8"},         {"8*EXP(-X/4)", "-2", "12"},
  };
  for (const auto& f : formulas) six += std::string(f[0]) + "<Enter>" + Range(f[1], f[2]);
  return {
      // The range offered for the first formula is 0 .. 10; Enter on the
      // empty second window ends the entry, Enter at the save prompt takes
      // CURVES01.HGL.
      {"x-sin-x", "xX*SIN(X)<Enter><Enter><Enter><Enter><Enter>s", "x_sin_x.png", false},
      // The sixth formula ends the entry by itself.
      {"six-formulas", six + "<Enter>s", "six_formulas.png", true},
  };
}

TEST(Drawing, TypedFormulasGiveTheReviewedPictureAndAReadablePlotFile) {
  const bool update = std::getenv("KURVEX_UPDATE_GOLDEN") != nullptr;
  for (const Drawing& d : Drawings()) {
    SCOPED_TRACE(d.id);
    SessionResult r = RunSession(d.keys);
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    const std::string shot = DrawingSnapshot(r);
    ASSERT_FALSE(shot.empty()) << "no drawing was shown";
    const std::string golden = SourceDir + "/tests/session/golden/" + d.golden;
    if (update) {
      CopyFile(shot, golden);
      if (d.docs) CopyFile(shot, SourceDir + "/docs/drawing.png");
    }
    const Picture got = ReadPicture(shot), want = ReadPicture(golden);
    ASSERT_GT(got.Width, 0u) << shot;
    ASSERT_GT(want.Width, 0u) << golden;
    std::string first;
    const int differ = ComparePictures(got, want, first);
    EXPECT_EQ(differ, 0) << "first difference at " << first
                         << "; KURVEX_UPDATE_GOLDEN=1 takes this drawing as the reviewed picture";

    if (!FileExists(r.Dir + "/CURVES01.HGL")) {
      ADD_FAILURE() << "no plot file";
      continue;
    }
    std::string report;
    EXPECT_EQ(ReadBackWithHp2xx(r.Dir, "CURVES01.HGL", report), 0) << report;
    EXPECT_NE(report.find("HPGL command(s) ignored: 0"), std::string::npos) << report;
  }
}

// The README shows the six-formula drawing as the program draws it now.
TEST(Drawing, ReadmePictureIsTheReviewedSixFormulaDrawing) {
  const Picture docs = ReadPicture(SourceDir + "/docs/drawing.png");
  const Picture golden = ReadPicture(SourceDir + "/tests/session/golden/six_formulas.png");
  ASSERT_GT(docs.Width, 0u);
  ASSERT_GT(golden.Width, 0u);
  std::string first;
  EXPECT_EQ(ComparePictures(docs, golden, first), 0) << first;
}

}  // namespace

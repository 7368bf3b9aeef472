// The drawings the drawing formats and the command line are tested with:
// each as the keys that make it interactively (from the welcome key to the
// save prompt, which the test fills in) and as the command line's formulas
// and ranges; and the reviewed plot file of each.
#pragma once
#include <string>
#include <vector>

namespace formattest {

struct Formula {
  const char* Text;
  const char* XMin;
  const char* XMax;
};

struct Drawing {
  const char* Id;
  std::vector<Formula> Formulas;
};

inline std::vector<Drawing> Drawings() {
  return {
      {"x_sin_x", {{"X*SIN(X)", "0", "10"}}},
      {"six_formulas",
       {{"X*SIN(X)", "0", "10"},
        {"6*COS(X/2)", "-6", "12"},
        {"SQRT(X)*3", "0", "12"},
        {"X/2-4", "-6", "4"},
        {"Y+Y2", "2", "8"},
        {"8*EXP(-X/4)", "-2", "12"}}},
      // Samples without a result (SQRT of a negative number, LN of 0 or
      // less, and the exact 0s) leave gaps that the curves are joined across.
      {"gaps", {{"SQRT(SIN(X))*4", "0", "20"}, {"LN(X)", "-5", "20"}}},
  };
}

// The reviewed plot files (and pictures) of the drawings.
inline const std::string GoldenDir = std::string(KURVEX_SOURCE_DIR) + "/tests/session/golden/";
inline std::string GoldenPlot(const Drawing& d) { return GoldenDir + d.Id + ".hgl"; }

// Ten deletes empty a range field (it opens in overwrite mode on its value).
inline std::string ClearRange() {
  std::string keys;
  for (int i = 0; i < 10; ++i) keys += "<Del>";
  return keys;
}

// The keys from the welcome screen to the save prompt: every formula with
// its range typed into emptied fields, and an empty window after fewer than
// six formulas.
inline std::string EntryKeys(const Drawing& d) {
  std::string keys = "x";
  for (const Formula& f : d.Formulas)
    keys += std::string(f.Text) + "<Enter>" + ClearRange() + f.XMin + "<Enter>" + ClearRange() + f.XMax + "<Enter>";
  if (d.Formulas.size() < 6) keys += "<Enter>";
  return keys;
}

// The keys that replace the offered CURVES01.HGL by `name` and save.
inline std::string SaveAsKeys(const std::string& name) {
  std::string keys;
  for (int i = 0; i < 12; ++i) keys += "<Del>";
  return keys + name + "<Enter>";
}

// The command line's arguments after the options: formula, XMIN, XMAX, ...
inline std::vector<std::string> FormulaArguments(const Drawing& d) {
  std::vector<std::string> args;
  for (const Formula& f : d.Formulas) {
    args.push_back(f.Text);
    args.push_back(f.XMin);
    args.push_back(f.XMax);
  }
  return args;
}

}  // namespace formattest

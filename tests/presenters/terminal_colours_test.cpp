// Which colours the terminal is given, and the 256-colour indexes nearest
// to the EGA colours.
#include <gtest/gtest.h>

#include <string>

#include "platform/graph_surface.h"
#include "presenters/terminal/colours.h"
#include "presenters/terminal_model.h"

using namespace terminal;

namespace {

struct ModeCase {
  const char* Id;
  ColourFacts Facts;
  ColourMode Want;
};

TEST(TerminalColours, TheFullestColoursTheTerminalTells) {
  const ColourMode E = ColourMode::Eight, S = ColourMode::Sixteen, N = ColourMode::None;
  const ModeCase cases[] = {
      {"colorterm-truecolor", {"truecolor", false, 8, false, E}, ColourMode::Direct},
      {"colorterm-24bit", {"24bit", false, 256, false, S}, ColourMode::Direct},
      {"terminfo-rgb", {nullptr, true, 256, false, S}, ColourMode::Direct},
      {"colorterm-other-word", {"yes", false, 8, false, E}, E},
      {"terminfo-256", {nullptr, false, 256, false, S}, ColourMode::Indexed256},
      {"xterm-naming-itself", {nullptr, false, 8, true, E}, ColourMode::Indexed256},
      {"only-8-colours", {nullptr, false, 8, false, E}, E},
      {"only-16-colours", {nullptr, false, 16, false, S}, S},
      {"no-colours", {nullptr, false, 0, false, N}, N},
  };
  for (const ModeCase& c : cases) EXPECT_EQ(ChooseColourMode(c.Facts), c.Want) << c.Id;
}

struct NearestCase {
  const char* Id;
  int PcColour;
  int Index256, Ansi;
};

// The 256-colour palette's fixed colours: 16 + 36 r + 6 g + b with levels
// 0, 95, 135, 175, 215, 255, and the greys 232..255 of 8 + 10 n.
TEST(TerminalColours, EachPcColourHasItsNearestIndexAndAnsiColour) {
  const NearestCase cases[] = {
      {"black", 0, 16, 0},           {"blue-0000AA", 1, 19, 4},        {"green-00AA00", 2, 34, 2},
      {"cyan-00AAAA", 3, 37, 6},     {"red-AA0000", 4, 124, 1},        {"brown-AA5500", 6, 130, 3},
      {"light-grey-AAAAAA", 7, 248, 7}, {"dark-grey-555555", 8, 240, 8}, {"light-red-FF5555", 12, 203, 9},
      {"yellow-FFFF55", 14, 227, 11}, {"white", 15, 231, 15},
  };
  for (const NearestCase& c : cases) {
    const uint32_t rgb = platform::EgaRgb(platform::DefaultPalette[c.PcColour]);
    EXPECT_EQ(Nearest256(rgb), c.Index256) << c.Id;
    EXPECT_EQ(NearestAnsi(rgb), c.Ansi) << c.Id;
  }
}

TEST(TerminalColours, SgrForEachMode) {
  struct Case {
    const char* Id;
    ColourMode Mode;
    bool Background;
    std::string Want;
  } cases[] = {
      {"direct-ink", ColourMode::Direct, false, ";38;2;170;85;0"},
      {"direct-paper", ColourMode::Direct, true, ";48;2;170;85;0"},
      {"indexed-ink", ColourMode::Indexed256, false, ";38;5;130"},
      {"ansi-ink", ColourMode::Sixteen, false, ";33"},
      {"ansi-paper-eight", ColourMode::Eight, true, ";43"},
      {"none", ColourMode::None, false, ""},
  };
  for (const Case& c : cases) {
    termtest::Captured out;
    PutSgrColour(out.Out, c.Mode, c.Background, 0xAA5500);
    EXPECT_EQ(out.Take(), c.Want) << c.Id;
  }
  termtest::Captured bright;
  PutSgrColour(bright.Out, ColourMode::Sixteen, true, 0xFFFFFF);
  EXPECT_EQ(bright.Take(), ";107");
}

}  // namespace

// Which colours the terminal is given, and the 256-colour indexes nearest
// to the EGA colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
  const ColourMode D = ColourMode::Direct, I = ColourMode::Indexed256;
  const ModeCase cases[] = {
      {"colorterm-truecolor", {"truecolor", false, 8, false, E, N, 0}, D},
      {"colorterm-24bit", {"24bit", false, 256, false, S, N, 0}, D},
      {"terminfo-rgb", {nullptr, true, 256, false, S, N, 0}, D},
      {"colorterm-other-word", {"yes", false, 8, false, E, N, 0}, E},
      {"terminfo-256", {nullptr, false, 256, false, S, N, 0}, I},
      {"xterm-naming-itself", {nullptr, false, 8, true, E, N, 0}, I},
      {"only-8-colours", {nullptr, false, 8, false, E, N, 0}, E},
      {"only-16-colours", {nullptr, false, 16, false, S, N, 0}, S},
      {"no-colours", {nullptr, false, 0, false, N, N, 0}, N},
      // What the terminal answered where the rest leaves it open.
      {"answered-24-bit", {nullptr, false, 8, false, E, D, 16}, D},
      {"answered-24-bit-over-256", {nullptr, false, 256, false, S, D, 0}, D},
      {"answered-256", {nullptr, false, 8, false, E, I, 16}, I},
      {"answered-16-colours", {nullptr, false, 8, false, E, N, 16}, S},
      {"answered-8-colours", {nullptr, false, 8, false, E, N, 8}, E},
      {"palette-without-colours", {nullptr, false, 0, false, N, N, 16}, N},
  };
  for (const ModeCase& c : cases) EXPECT_EQ(ChooseColourMode(c.Facts), c.Want) << c.Id;
}

// The terminal is asked only what the environment and terminfo leave open.
TEST(TerminalColours, AskedOnlyWhatIsOpen) {
  const ColourMode E = ColourMode::Eight, S = ColourMode::Sixteen, N = ColourMode::None;
  struct Case {
    const char* Id;
    ColourFacts Facts;
    bool Colours, Palette;
  } cases[] = {
      {"colorterm-truecolor", {"truecolor", false, 8, false, E, N, 0}, false, false},
      {"terminfo-rgb", {nullptr, true, 256, false, S, N, 0}, false, false},
      {"terminfo-256", {nullptr, false, 256, false, S, N, 0}, true, false},
      {"xterm-naming-itself", {nullptr, false, 8, true, E, N, 0}, true, false},
      {"only-8-colours", {nullptr, false, 8, false, E, N, 0}, true, true},
      {"no-colours", {nullptr, false, 0, false, N, N, 0}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColoursMayTellMore(c.Facts), c.Colours) << c.Id;
    EXPECT_EQ(PaletteMayTellMore(c.Facts), c.Palette) << c.Id;
  }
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
      {"black", 0, 16, 0},
      {"blue-0000AA", 1, 19, 4},
      {"green-00AA00", 2, 34, 2},
      {"cyan-00AAAA", 3, 37, 6},
      {"red-AA0000", 4, 124, 1},
      {"brown-AA5500", 6, 130, 3},
      {"light-grey-AAAAAA", 7, 248, 7},
      {"dark-grey-555555", 8, 240, 8},
      {"light-red-FF5555", 12, 203, 9},
      {"yellow-FFFF55", 14, 227, 11},
      {"white", 15, 231, 15},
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
    uint32_t Rgb;
    std::string Want;
  } cases[] = {
      {"direct-ink", ColourMode::Direct, false, 0xAA5500, "\x1b[38;2;170;85;0m"},
      {"direct-paper", ColourMode::Direct, true, 0xAA5500, "\x1b[48;2;170;85;0m"},
      {"indexed-ink", ColourMode::Indexed256, false, 0xAA5500, "\x1b[38;5;130m"},
      {"ansi-ink", ColourMode::Sixteen, false, 0xAA5500, "\x1b[33m"},
      {"ansi-paper-eight", ColourMode::Eight, true, 0xAA5500, "\x1b[43m"},
      {"ansi-bright-paper", ColourMode::Sixteen, true, 0xFFFFFF, "\x1b[107m"},
      {"none", ColourMode::None, false, 0xAA5500, ""},
  };
  for (const Case& c : cases) {
    termtest::Captured out;
    PutSgrColour(out.Out, c.Mode, c.Background, c.Rgb);
    EXPECT_EQ(out.Take(), c.Want) << c.Id;
  }
}

// The contrast ratio as WCAG defines it: brown on light grey, the program's
// own pair, 2.25 : 1; the 256-colour palette's nearest colours to them,
// 130 on 248, only 1.98 : 1.
TEST(TerminalColours, ContrastRatios) {
  EXPECT_NEAR(Contrast(0xFFFFFF, 0x000000), 21.0, 1e-9);
  EXPECT_NEAR(Contrast(0x777777, 0x777777), 1.0, 1e-9);
  EXPECT_NEAR(Contrast(0xAA5500, 0xAAAAAA), 2.255, 0.001);
  EXPECT_NEAR(Contrast(0xAAAAAA, 0xAA5500), 2.255, 0.001);
  EXPECT_NEAR(Contrast(0xAF5F00, 0xA8A8A8), 1.980, 0.001);
}

// Terminals' own 16 colours, as they answer OSC 4.
constexpr AnsiPalette MltermPalette = {{0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
                                        0x505050, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF,
                                        0xFFFFFF}};
constexpr AnsiPalette SolarizedPalette = {{0x073642, 0xDC322F, 0x859900, 0xB58900, 0x268BD2, 0xD33682, 0x2AA198,
                                           0xEEE8D5, 0x002B36, 0xCB4B16, 0x586E75, 0x657B83, 0x839496, 0x6C71C4,
                                           0x93A1A1, 0xFDF6E3}};

uint32_t Ega(int pc) { return platform::EgaRgb(platform::DefaultPalette[pc]); }

long SquaredDistance(uint32_t a, uint32_t b) {
  long d = 0;
  for (int shift : {0, 8, 16}) {
    const long x = static_cast<long>(a >> shift & 0xFF) - static_cast<long>(b >> shift & 0xFF);
    d += x * x;
  }
  return d;
}

// The colour a terminal model shows for what it was told.
uint32_t Shown(long told, const AnsiPalette& palette) {
  if (told >= termtest::Rgb(0)) return static_cast<uint32_t>(told - termtest::Rgb(0));
  if (told >= termtest::Indexed(16)) {
    const int i = static_cast<int>(told - termtest::Indexed(0));
    if (i >= 232) return static_cast<uint32_t>(0x010101 * (8 + 10 * (i - 232)));
    const int level[6] = {0, 95, 135, 175, 215, 255};
    const int c = i - 16;
    return static_cast<uint32_t>(level[c / 36] << 16 | level[c / 6 % 6] << 8 | level[c % 6]);
  }
  return palette.Rgb[told];
}

struct PaletteCase {
  const char* Id;
  ColourMode Mode;
  const AnsiPalette* Palette;
};

// For every ink on every paper of the PC, the pair the terminal is told
// (read back as a terminal shows it) has at least the EGA pair's contrast,
// and no pair of the colours the terminal has that reaches it is nearer.
// Where none reaches it, the pair shown has the highest contrast there is.
TEST(TerminalColours, EveryPairReadsAsWellAsTheEgaPairAndIsTheNearestThatDoes) {
  const PaletteCase cases[] = {
      {"xterm-16", ColourMode::Sixteen, &XtermPalette},       {"xterm-8", ColourMode::Eight, &XtermPalette},
      {"mlterm-16", ColourMode::Sixteen, &MltermPalette},     {"console-16", ColourMode::Sixteen, &ConsolePalette},
      {"console-8", ColourMode::Eight, &ConsolePalette},      {"solarized-16", ColourMode::Sixteen, &SolarizedPalette},
      {"256-colours", ColourMode::Indexed256, &XtermPalette},
  };
  for (const PaletteCase& c : cases) {
    // What the terminal can show: its inks (with 8 colours the bright ones
    // through bold) and papers.
    std::vector<uint32_t> inks, papers;
    if (c.Mode == ColourMode::Indexed256) {
      for (int i = 16; i < 256; ++i) inks.push_back(Shown(termtest::Indexed(i), *c.Palette));
      papers = inks;
    } else {
      inks.assign(c.Palette->Rgb, c.Palette->Rgb + 16);
      papers.assign(c.Palette->Rgb, c.Palette->Rgb + (c.Mode == ColourMode::Eight ? 8 : 16));
    }
    std::vector<double> pairContrast;
    double highest = 0;
    for (uint32_t i : inks)
      for (uint32_t p : papers) {
        pairContrast.push_back(Contrast(i, p));
        highest = std::max(highest, pairContrast.back());
      }
    auto colours = std::make_unique<TextColours>();
    StartTextColours(*colours, c.Mode, *c.Palette);
    int failures = 0;
    for (int attr = 0; attr < 256 && failures < 5; ++attr) {
      const uint32_t ink = Ega(attr & 15), paper = Ega(attr >> 4);
      termtest::Captured out;
      PutTextColours(out.Out, *colours, static_cast<uint8_t>(attr));
      termtest::Terminal t(1, 1);
      t.Feed(out.Take() + "x");
      const uint32_t shownInk = Shown(t.At(0, 0).Ink, *c.Palette), shownPaper = Shown(t.At(0, 0).Paper, *c.Palette);
      const double wanted = Contrast(ink, paper) - 1e-9;
      long nearest = -1;
      for (size_t i = 0; i < inks.size(); ++i)
        for (size_t p = 0; p < papers.size(); ++p)
          if (pairContrast[i * papers.size() + p] >= wanted) {
            const long d = SquaredDistance(inks[i], ink) + SquaredDistance(papers[p], paper);
            if (nearest < 0 || d < nearest) nearest = d;
          }
      const long d = SquaredDistance(shownInk, ink) + SquaredDistance(shownPaper, paper);
      const double shownContrast = Contrast(shownInk, shownPaper);
      // Where no pair reaches it (white on black with Solarized), the
      // pair of the highest contrast the terminal has.
      const bool ok = nearest >= 0 ? shownContrast >= wanted && d == nearest : shownContrast >= highest - 1e-9;
      EXPECT_TRUE(ok) << c.Id << " PC " << (attr & 15) << " on " << (attr >> 4) << ": shown " << std::hex << shownInk
                      << " on " << shownPaper << std::dec << ", distance " << d << ", nearest " << nearest;
      failures += ok ? 0 : 1;
    }
  }
}

// Fixed points of the choice: the Linux console's colours are the PC's,
// so each PC colour is its own ANSI colour; in 256 colours the program's
// brown on light grey is 130 on 250.
TEST(TerminalColours, ExactColoursStayAndTheProgramsPairGetsALighterGrey) {
  auto colours = std::make_unique<TextColours>();
  StartTextColours(*colours, ColourMode::Sixteen, ConsolePalette);
  const int ansiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int attr = 0; attr < 256; ++attr) {
    termtest::Captured out;
    PutTextColours(out.Out, *colours, static_cast<uint8_t>(attr));
    termtest::Terminal t(1, 1);
    t.Feed(out.Take() + "x");
    EXPECT_EQ(t.At(0, 0).Ink, ansiOfPc[attr & 15]) << attr;
    EXPECT_EQ(t.At(0, 0).Paper, ansiOfPc[attr >> 4]) << attr;
  }
  StartTextColours(*colours, ColourMode::Indexed256, XtermPalette);
  termtest::Captured out;
  PutTextColours(out.Out, *colours, 0x76);
  EXPECT_EQ(out.Take(), "\x1b[0m\x1b[38;5;130m\x1b[48;5;250m");
}

}  // namespace

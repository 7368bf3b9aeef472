/*
 * Turns what is known of the terminal into one colour mode, and the PC's colours into SGR
 * sequences for that mode. ReadColourFacts gathers the environment and terminfo, and
 * ChooseColourMode weighs them together with the terminal's answers. StartTextColours then lays
 * out the candidates that PutTextColours searches, keeping each attribute's pair in the
 * TextColours it is given. Text pairs are chosen for contrast as well as nearness, while
 * PutSgrColour takes each colour by itself. The terminfo entry must be loaded before
 * ReadColourFacts, since tigetflag and tigetnum read the current one.
 */
#include "presenters/terminal/colours.h"

#include <curses.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/graph_surface.h"

namespace terminal {

namespace {

// ANSI colour for each PC colour number 0..7 (the bright forms add 8).
constexpr int AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Square(int v) { return v * v; }

// At most 3 * 255 * 255 = 195075, so the sum of two distances still fits an int.
int Distance(uint32_t a, uint32_t b) {
  return Square(static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF)) +
         Square(static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF)) +
         Square(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
}

// The colours of the 256-colour palette from 16 on: a 6 x 6 x 6 cube, then
// 24 greys.
constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};
// Valid for 16..255 only. Index 208 gives i = 192, levels 5, 2 and 0, thus 0xFF8700.
uint32_t Rgb256(int index) {
  if (index >= 232) {
    // The greys run from 8 (index 232) to 238 (index 255); pure black and white are in the cube,
    // at 16 and 231.
    const uint32_t g = static_cast<uint32_t>(8 + 10 * (index - 232));
    return g << 16 | g << 8 | g;
  }
  const int i = index - 16;
  return static_cast<uint32_t>(CubeLevels[i / 36]) << 16 | static_cast<uint32_t>(CubeLevels[i / 6 % 6]) << 8 |
         static_cast<uint32_t>(CubeLevels[i % 6]);
}

// Relative luminance of a colour level 0..255 after its sRGB curve, each
// level's worked out once: the start chooses the pairs of many attributes,
// each among hundreds of candidates.
double Linear(uint32_t level) {
  // Filled on the first call and kept for the life of the program.
  static const std::array<double, 256> levels = [] {
    std::array<double, 256> l{};
    for (uint32_t v = 0; v < 256; ++v) {
      const double c = v / 255.0;
      l[v] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return l;
  }();
  return levels[level];
}

// The weights add up to 1, so the result runs from 0 for black to 1 for white.
double Luminance(uint32_t rgb) {
  return 0.2126 * Linear(rgb >> 16 & 0xFF) + 0.7152 * Linear(rgb >> 8 & 0xFF) + 0.0722 * Linear(rgb & 0xFF);
}

// The lighter one is always divided by the darker, so the order of the arguments does not matter
// and the result is at least 1. White with black gives 1.05 / 0.05 = 21.
double Ratio(double a, double b) { return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05); }

// Two contrasts this close are one: the PC's pair itself must qualify
// whatever the rounding.
constexpr double ContrastSlack = 1e-9;

void PutIndexed(TtyOut& out, bool background, int index) {
  Put(out, background ? "\x1b[48;5;" : "\x1b[38;5;");
  PutNumber(out, index);
  PutChar(out, 'm');
}

void PutDirect(TtyOut& out, bool background, uint32_t rgb) {
  Put(out, background ? "\x1b[48;2;" : "\x1b[38;2;");
  PutNumber(out, (rgb >> 16) & 0xFF);
  PutChar(out, ';');
  PutNumber(out, (rgb >> 8) & 0xFF);
  PutChar(out, ';');
  PutNumber(out, rgb & 0xFF);
  PutChar(out, 'm');
}

// ANSI colour 0..15: the bright ones as aixterm's 90..97 and 100..107, or
// (`boldBright`, for terminals that name only 8 colours) a bright ink as
// bold.
void PutAnsi(TtyOut& out, bool boldBright, bool background, int ansi) {
  // Ink 12 goes out as bold and 34 with boldBright, otherwise as 94. Bold stays on until a reset,
  // which PutTextColours sends before each pair.
  if (boldBright && ansi >= 8 && !background) Put(out, "\x1b[1m");
  Put(out, "\x1b[");
  if (ansi < 8 || boldBright)
    PutNumber(out, (background ? 40 : 30) + (ansi & 7));
  else
    PutNumber(out, (background ? 100 : 90) + (ansi & 7));
  PutChar(out, 'm');
}

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

const AnsiPalette XtermPalette = {{0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
                                   0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}};
const AnsiPalette ConsolePalette = {{0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
                                     0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF}};

ColourFacts ReadColourFacts(ColourMode curses) {
  // ColorTerm points into the environment and is not a copy. The last two fields start as "nothing
  // answered".
  ColourFacts f{std::getenv("COLORTERM"), false, 0, false, curses, ColourMode::None, 0};
  // Both calls return negative numbers for a capability of another type, so only values above 0
  // count.
  f.TerminfoRgb = tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || tigetnum("RGB") > 0;
  const int colours = tigetnum("colors");
  f.TerminfoColours = colours > 0 ? colours : 0;
  f.NamesItself = Set("XTERM_VERSION") || Set("VTE_VERSION") || Set("KONSOLE_VERSION");
  return f;
}

namespace {

bool Says24Bit(const ColourFacts& f) {
  const bool named = f.ColorTerm &&
                     (std::strcmp(f.ColorTerm, "truecolor") == 0 || std::strcmp(f.ColorTerm, "24bit") == 0);
  return named || f.TerminfoRgb;
}

bool Says256(const ColourFacts& f) { return f.TerminfoColours >= 256 || f.NamesItself; }

}  // namespace

bool ColoursMayTellMore(const ColourFacts& f) { return !Says24Bit(f); }

// With 24-bit or 256 colours the text candidates are fixed, so the terminal's own palette would
// not be used.
bool PaletteMayTellMore(const ColourFacts& f) { return !Says24Bit(f) && !Says256(f) && f.Curses != ColourMode::None; }

ColourMode ChooseColourMode(const ColourFacts& f) {
  // The richest mode with any evidence wins; an answer of None takes nothing away from what the
  // environment or terminfo says.
  if (Says24Bit(f) || f.Answered == ColourMode::Direct) return ColourMode::Direct;
  if (Says256(f) || f.Answered == ColourMode::Indexed256) return ColourMode::Indexed256;
  // Sixteen told colours raise Eight to Sixteen, but never raise None.
  if (f.Curses != ColourMode::None && f.PaletteAnswered >= 16) return ColourMode::Sixteen;
  return f.Curses;
}

double Contrast(uint32_t a, uint32_t b) { return Ratio(Luminance(a), Luminance(b)); }

// Both counts must be 1 to 256. Luminances and distances are worked out per colour first, so 240 x
// 240 = 57600 pairs need only 240 of each.
ColourPair NearestPairWithContrast(uint32_t ink, uint32_t paper, const uint32_t* colours, int inkCount,
                                   int paperCount) {
  constexpr int Most = 256;
  double lum[Most];
  int toInk[Most], toPaper[Most];
  const int count = inkCount > paperCount ? inkCount : paperCount;
  for (int i = 0; i < count; ++i) {
    lum[i] = Luminance(colours[i]);
    toInk[i] = Distance(colours[i], ink);
    toPaper[i] = Distance(colours[i], paper);
  }
  const double wanted = Contrast(ink, paper) - ContrastSlack;
  ColourPair best{-1, -1}, boldest{0, 0};
  long bestDistance = 0;
  // Every ratio is at least 1, so the first pair looked at replaces this.
  double boldestContrast = 0;
  for (int i = 0; i < inkCount; ++i)
    for (int j = 0; j < paperCount; ++j) {
      const long d = static_cast<long>(toInk[i]) + toPaper[j];
      // Once a pair qualifies, the boldest no longer counts, and a pair no
      // nearer cannot replace it: most pairs need no contrast worked out.
      if (best.Ink >= 0 && d >= bestDistance) continue;
      const double c = Ratio(lum[i], lum[j]);
      // The slack keeps the earlier pair when two contrasts differ only by rounding.
      if (c > boldestContrast + ContrastSlack) {
        boldestContrast = c;
        boldest = {i, j};
      }
      if (c >= wanted && (best.Ink < 0 || d < bestDistance)) {
        best = {i, j};
        bestDistance = d;
      }
    }
  return best.Ink >= 0 ? best : boldest;
}

void StartTextColours(TextColours& t, ColourMode mode, const AnsiPalette& palette) {
  t.Mode = mode;
  t.InkCount = t.PaperCount = 0;
  // Pairs chosen for an earlier mode or palette would be wrong numbers in this one.
  for (bool& chosen : t.Chosen) chosen = false;
  if (mode == ColourMode::Indexed256) {
    for (int i = 16; i < 256; ++i) t.Candidates[i - 16] = Rgb256(i);
    t.InkCount = t.PaperCount = 240;
  } else if (mode == ColourMode::Sixteen || mode == ColourMode::Eight) {
    for (int i = 0; i < 16; ++i) t.Candidates[i] = palette.Rgb[i];
    t.InkCount = 16;  // with 8 colours, the bright ones as bold inks
    t.PaperCount = mode == ColourMode::Eight ? 8 : 16;
  }
}

// StartTextColours must have been called on `t`. Attribute 0x1E is ink 14 on paper 1.
void PutTextColours(TtyOut& out, TextColours& t, uint8_t attr) {
  const uint32_t ink = platform::EgaRgb(platform::DefaultPalette[attr & 15]);
  const uint32_t paper = platform::EgaRgb(platform::DefaultPalette[attr >> 4]);
  // Also ends the bold of an earlier bright ink, which no colour sequence would switch off.
  Put(out, "\x1b[0m");
  if (t.Mode == ColourMode::None) return;
  if (t.Mode == ColourMode::Direct) {
    PutDirect(out, false, ink);
    PutDirect(out, true, paper);
    return;
  }
  if (!t.Chosen[attr]) {
    const ColourPair p = NearestPairWithContrast(ink, paper, t.Candidates, t.InkCount, t.PaperCount);
    // Candidate 0 stands for palette index 16, and the last, 239, for 255, which still fits the
    // byte.
    const int first = t.Mode == ColourMode::Indexed256 ? 16 : 0;
    t.Ink[attr] = static_cast<uint8_t>(p.Ink + first);
    t.Paper[attr] = static_cast<uint8_t>(p.Paper + first);
    t.Chosen[attr] = true;
  }
  if (t.Mode == ColourMode::Indexed256) {
    PutIndexed(out, false, t.Ink[attr]);
    PutIndexed(out, true, t.Paper[attr]);
  } else {
    PutAnsi(out, t.Mode == ColourMode::Eight, false, t.Ink[attr]);
    PutAnsi(out, t.Mode == ColourMode::Eight, true, t.Paper[attr]);
  }
}

// The lowest index wins a tie. 0x808080 gives 244, the grey 8 + 10 * 12 = 128, rather than the
// cube's nearest grey level, 135.
int Nearest256(uint32_t rgb) {
  int best = 16;
  for (int i = 17; i < 256; ++i)
    if (Distance(Rgb256(i), rgb) < Distance(Rgb256(best), rgb)) best = i;
  return best;
}

int NearestAnsi(uint32_t rgb) {
  int best = 0;
  for (int pc = 1; pc < 16; ++pc)
    if (Distance(platform::EgaRgb(platform::DefaultPalette[pc]), rgb) <
        Distance(platform::EgaRgb(platform::DefaultPalette[best]), rgb))
      best = pc;
  // The low three bits change order and the bright bit stays: PC 9 becomes 4 + 8 = 12.
  return AnsiOfPc[best & 7] + (best & 8);
}

// Searches anew on every call and sends no reset, so the other attributes in force remain.
void PutSgrColour(TtyOut& out, ColourMode mode, bool background, uint32_t rgb) {
  switch (mode) {
    case ColourMode::None: return;
    case ColourMode::Direct: PutDirect(out, background, rgb); return;
    case ColourMode::Indexed256: PutIndexed(out, background, Nearest256(rgb)); return;
    case ColourMode::Eight:
    case ColourMode::Sixteen: PutAnsi(out, false, background, NearestAnsi(rgb)); return;
  }
}

}  // namespace terminal

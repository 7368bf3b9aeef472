#include "presenters/terminal/colours.h"

#include <curses.h>

#include <cstdlib>
#include <cstring>

#include "platform/graph_surface.h"

namespace terminal {

namespace {

// ANSI colour for each PC colour number 0..7 (the bright forms add 8).
constexpr int AnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int Square(int v) { return v * v; }

int Distance(uint32_t a, uint32_t b) {
  return Square(static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF)) +
         Square(static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF)) +
         Square(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
}

// The colours of the 256-colour palette from 16 on: a 6 x 6 x 6 cube, then
// 24 greys.
constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};
uint32_t Rgb256(int index) {
  if (index >= 232) {
    const uint32_t g = static_cast<uint32_t>(8 + 10 * (index - 232));
    return g << 16 | g << 8 | g;
  }
  const int i = index - 16;
  return static_cast<uint32_t>(CubeLevels[i / 36]) << 16 | static_cast<uint32_t>(CubeLevels[i / 6 % 6]) << 8 |
         static_cast<uint32_t>(CubeLevels[i % 6]);
}

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

ColourFacts ReadColourFacts(ColourMode curses) {
  ColourFacts f{std::getenv("COLORTERM"), false, 0, false, curses};
  f.TerminfoRgb = tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || tigetnum("RGB") > 0;
  const int colours = tigetnum("colors");
  f.TerminfoColours = colours > 0 ? colours : 0;
  f.NamesItself = Set("XTERM_VERSION") || Set("VTE_VERSION") || Set("KONSOLE_VERSION");
  return f;
}

ColourMode ChooseColourMode(const ColourFacts& f) {
  const bool says24 = f.ColorTerm && (std::strcmp(f.ColorTerm, "truecolor") == 0 || std::strcmp(f.ColorTerm, "24bit") == 0);
  if (says24 || f.TerminfoRgb) return ColourMode::Direct;
  if (f.TerminfoColours >= 256 || f.NamesItself) return ColourMode::Indexed256;
  return f.Curses;
}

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
  return AnsiOfPc[best & 7] + (best & 8);
}

void PutSgrColour(TtyOut& out, ColourMode mode, bool background, uint32_t rgb) {
  switch (mode) {
    case ColourMode::None: return;
    case ColourMode::Direct:
      Put(out, background ? ";48;2;" : ";38;2;");
      PutNumber(out, (rgb >> 16) & 0xFF);
      PutChar(out, ';');
      PutNumber(out, (rgb >> 8) & 0xFF);
      PutChar(out, ';');
      PutNumber(out, rgb & 0xFF);
      return;
    case ColourMode::Indexed256:
      Put(out, background ? ";48;5;" : ";38;5;");
      PutNumber(out, Nearest256(rgb));
      return;
    case ColourMode::Eight:
    case ColourMode::Sixteen: {
      const int ansi = NearestAnsi(rgb);
      PutChar(out, ';');
      PutNumber(out, (ansi < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + (ansi & 7));
      return;
    }
  }
}

}  // namespace terminal

// Which colours the terminal can show, chosen once at start, and the SGR
// sequences for the PC's colours in each kind: exact 24-bit colours, the
// nearest of the 256-colour palette's fixed colours (16-255), or the 16 ANSI
// colours. The terminal's own palette is never changed.
#pragma once
#include <cstdint>

#include "presenters/terminal/tty_out.h"

namespace terminal {

enum class ColourMode : uint8_t {
  None,        // no colours (reverse video marks the light backgrounds)
  Eight,       // the 8 ANSI colours, bold for the bright ones (text screen)
  Sixteen,     // the 16 ANSI colours
  Indexed256,  // the 256-colour palette's indexes 16..255
  Direct,      // 24-bit colours
};

// What is known of the terminal.
struct ColourFacts {
  const char* ColorTerm;  // COLORTERM, or null
  bool TerminfoRgb;       // terminfo has RGB or Tc
  int TerminfoColours;    // terminfo's colors (0 when unknown)
  bool NamesItself;       // XTERM_VERSION, VTE_VERSION or KONSOLE_VERSION is set
  ColourMode Curses;      // what ncurses can do with the terminfo entry
};

ColourFacts ReadColourFacts(ColourMode curses);  // from the environment and terminfo
ColourMode ChooseColourMode(const ColourFacts& facts);

// The index 16..255 of the 256-colour palette nearest to 0xRRGGBB.
int Nearest256(uint32_t rgb);
// The ANSI colour 0..15 (1 red, 4 blue, ...) nearest to 0xRRGGBB, through
// the 16 EGA colours of the PC.
int NearestAnsi(uint32_t rgb);

// Appends ";38;..." (foreground) or ";48;..." (background) for 0xRRGGBB,
// to follow "\x1b[0" and precede "m"; nothing for ColourMode::None.
void PutSgrColour(TtyOut& out, ColourMode mode, bool background, uint32_t rgb);

}  // namespace terminal

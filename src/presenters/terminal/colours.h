// Which colours the terminal can show, chosen once at start, and the SGR
// sequences for the PC's colours in each kind: exact 24-bit colours, the
// 256-colour palette's fixed colours (16-255), or the terminal's own 16
// (or 8) ANSI colours. Where the colours are not exact, each ink and paper
// of the text screen become the nearest pair that reads at least as well
// as the PC's pair (the contrast ratio of their relative luminances). The
// terminal's own palette is never changed.
#pragma once
#include <cstdint>

#include "presenters/terminal/tty_out.h"

namespace terminal {

enum class ColourMode : uint8_t {
  None,        // no colours (reverse video marks the light backgrounds)
  Eight,       // the 8 ANSI colours, bold for the bright inks
  Sixteen,     // the 16 ANSI colours
  Indexed256,  // the 256-colour palette's indexes 16..255
  Direct,      // 24-bit colours
};

// The 16 ANSI colours of a terminal as 0xRRGGBB (0 black, 1 red, ...).
struct AnsiPalette {
  uint32_t Rgb[16];
};
// xterm's default colours, assumed where a terminal does not tell its own.
extern const AnsiPalette XtermPalette;
// The Linux console's: the PC's own 16 colours in ANSI order.
extern const AnsiPalette ConsolePalette;

// What is known of the terminal.
struct ColourFacts {
  const char* ColorTerm;  // COLORTERM, or null
  bool TerminfoRgb;       // terminfo has RGB or Tc
  int TerminfoColours;    // terminfo's colors (0 when unknown)
  bool NamesItself;       // XTERM_VERSION, VTE_VERSION or KONSOLE_VERSION is set
  ColourMode Curses;      // what ncurses can do with the terminfo entry
  ColourMode Answered;    // what the terminal said of itself when asked: Direct, Indexed256 or None
  int PaletteAnswered;    // how many of its first ANSI colours it told (0, 8 or 16)
};

ColourFacts ReadColourFacts(ColourMode curses);  // from the environment and terminfo
// Whether the environment and terminfo leave open what the terminal's own
// answer could tell: 24-bit colour, and (for 8 or 16 colours) its palette.
bool ColoursMayTellMore(const ColourFacts& facts);
bool PaletteMayTellMore(const ColourFacts& facts);
ColourMode ChooseColourMode(const ColourFacts& facts);

// WCAG's contrast ratio (1 to 21) of two colours 0xRRGGBB.
double Contrast(uint32_t a, uint32_t b);

struct ColourPair {
  int Ink, Paper;  // indexes into the colours chosen from
};
// The pair of colours[0..inkCount) on colours[0..paperCount) nearest to
// `ink` on `paper` (the least sum of both squared RGB distances, the lowest
// indexes among equals) whose contrast is at least that of ink on paper;
// where none reaches it, the pair of the highest contrast.
ColourPair NearestPairWithContrast(uint32_t ink, uint32_t paper, const uint32_t* colours, int inkCount, int paperCount);

// The text screen's colours in a mode: each attribute byte's pair, chosen
// once when it is first shown (the choice takes some thousand steps).
struct TextColours {
  ColourMode Mode;
  uint32_t Candidates[240];  // what the terminal shows: 256-colour 16..255, or its ANSI colours
  int InkCount, PaperCount;
  bool Chosen[256];
  uint8_t Ink[256], Paper[256];  // colour numbers as sent: 16..255, or ANSI 0..15
};
void StartTextColours(TextColours& colours, ColourMode mode, const AnsiPalette& palette);
// Writes the SGR sequences for attribute byte `attr` (PC ink in the low
// nibble, paper in the high one): a reset, then ink and paper each in a
// sequence of its own (some terminals drop a part of a combined one).
void PutTextColours(TtyOut& out, TextColours& colours, uint8_t attr);

// The index 16..255 of the 256-colour palette nearest to 0xRRGGBB.
int Nearest256(uint32_t rgb);
// The ANSI colour 0..15 (1 red, 4 blue, ...) nearest to 0xRRGGBB, through
// the 16 EGA colours of the PC.
int NearestAnsi(uint32_t rgb);

// Writes the SGR sequence for one foreground or background colour 0xRRGGBB,
// the nearest the mode has; nothing for ColourMode::None.
void PutSgrColour(TtyOut& out, ColourMode mode, bool background, uint32_t rgb);

}  // namespace terminal

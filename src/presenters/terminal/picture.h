// The drawing as a picture in the terminal: a kitty or iTerm2 image or
// sixels where the terminal can show them, else braille symbols in colour
// with the drawing's texts as characters. The bytes are written to the tty
// directly. libchafa's knowledge of terminals tells which kind a terminal
// takes; the pictures themselves are made here, from fixed buffers.
#pragma once
#include <cstdint>

#include "presenters/terminal/colours.h"
#include "presenters/terminal/probe_reply.h"
#include "presenters/terminal/tty_out.h"

namespace platform {
struct Pc;
}

namespace terminal {

enum class PictureKind : uint8_t { Symbols, Sixels, Kitty, Iterm2 };

struct PictureSetup {
  PictureKind Kind;
  int SixelWidthMax, SixelHeightMax;  // the largest sixel image the terminal takes; 0 when not told
};

// What the terminal can show, as the environment tells it.
PictureSetup PicturesFromEnvironment();
// Whether the terminal's own answer to the picture queries may tell more.
bool ProbeMayTellMore(const PictureSetup& setup);
// The setup as the terminal's answer has it.
void TakeProbeReply(PictureSetup& setup, const ProbeReply& reply);

// Where the picture goes: the terminal's size in cells, and the size of a
// cell in pixels (0 when the terminal does not tell).
struct PictureArea {
  int Columns, Rows, CellWidth, CellHeight;
};

// The braille picture's size in cells inside the area, the aspect kept.
void SymbolCells(const PictureArea& area, int& width, int& height);
// An image's size in pixels inside the area less its last row (an image
// reaching it would scroll the screen): the screen's 640 x 480 times the
// largest whole factor that fits, or reduced to fit, the aspect kept.
void ImagePixels(const PictureSetup& setup, const PictureArea& area, int& width, int& height);

// Writes the graphics screen as the setup's kind of picture. `placed`: from
// the top left of the program's screen; otherwise at the cursor, followed
// by a line end (printed on the normal screen).
void PutPicture(TtyOut& out, const PictureSetup& setup, ColourMode mode, const platform::Pc& pc,
                const PictureArea& area, bool placed);

// Removes every kitty image (the picture shown on the program's screen).
constexpr char KittyDeleteImages[] = "\x1b_Ga=d\x1b\\";

}  // namespace terminal

// The 80 x 25 text screen drawn through ncursesw at the top left of the
// terminal: code page 865 cells as Unicode, the PC colours as ANSI colours,
// the cursor with its shape.
#pragma once
#include <string>

#include "presenters/terminal/key_decoder.h"

namespace platform {
struct Pc;
}

namespace terminal {

enum class ColourDepth : unsigned char { None, Eight, Sixteen };

// Starts ncurses on the standard input and output; false when the terminal
// cannot be used. Fills the key table with the terminal's terminfo keys.
bool StartCurses(ColourDepth& depth, KeyTable& keys);
// The bytes a signal handler writes to give the terminal back.
std::string TerminalResetBytes(bool kittyImages, bool cursorShapes);

// Draws every cell and places the cursor (refresh included); the caller
// then sends CursorShapeBytes to the tty.
void DrawTextScreen(const platform::Pc& pc, ColourDepth depth);
// DECSCUSR for the PC cursor's scan lines: a thin underline for a cursor of
// one or two lines, a block otherwise; empty when the cursor is hidden.
std::string CursorShapeBytes(const platform::Pc& pc);
constexpr char DefaultCursorShape[] = "\x1b[0 q";

// The one line asking for a larger terminal (the whole screen cleared first).
void DrawSizeRequest(int columns, int rows);

}  // namespace terminal

// ncursesw on the terminal: its start, its keys and the bytes that give
// the terminal back; the 80 x 25 text screen drawn through it at the top
// left where the terminal has no colours (in colour it is written past
// ncurses, see sgr_text.h); the cursor's shape; and the request for a
// larger terminal.
#pragma once
#include <string>

#include "presenters/terminal/colours.h"
#include "presenters/terminal/key_decoder.h"
#include "presenters/terminal/tty_out.h"

namespace platform {
struct Pc;
}

namespace terminal {

// Starts ncurses on the standard input and output; false when the terminal
// cannot be used. Fills the key
// table with the terminal's terminfo keys; `curses` is what ncurses can do
// with colours (None, Eight or Sixteen).
bool StartCurses(ColourMode& curses, KeyTable& keys);
// The bytes a signal handler writes to give the terminal back.
std::string TerminalResetBytes(bool cursorShapes);

// Draws every cell through ncurses, without colours (reverse video for
// the light backgrounds), and places the cursor (refresh included); the
// caller then sends CursorShapeBytes.
void DrawTextScreen(const platform::Pc& pc);
// DECSCUSR for the PC cursor's scan lines: a thin underline for a cursor of
// one or two lines, a block otherwise; empty when the cursor is hidden.
std::string CursorShapeBytes(const platform::Pc& pc);
constexpr char DefaultCursorShape[] = "\x1b[0 q";
// The cursor hidden and shown by fixed sequences that every terminal of
// today takes, also where terminfo has no civis or cnorm (vt100, ansi, ...).
constexpr char HideCursor[] = "\x1b[?25l";
constexpr char ShowCursor[] = "\x1b[?25h";

// The one line asking for a larger terminal, written past ncurses: the
// whole screen and the message's row are cleared first, and the message is
// cut to the terminal's width.
void PutSizeRequest(TtyOut& out, int columns, int rows);

}  // namespace terminal

// The text screen in the terminal's colours, written to the tty past
// ncurses: exact EGA colours as 24-bit SGR, or the pairs colours.h chooses
// from the 256-colour palette or the terminal's own ANSI colours (terminfo
// entries seldom know the first two, and ncurses could not choose a pair's
// two colours together). ncurses still owns the tty modes and the
// alternate screen.
#pragma once
#include <cstdint>

#include "platform/text_screen.h"
#include "presenters/terminal/colours.h"
#include "presenters/terminal/tty_out.h"

namespace platform {
struct Pc;
}

namespace terminal {

// What the terminal shows now, so that a redraw sends only changed cells.
struct SgrCells {
  uint8_t Chars[platform::ScreenRows][platform::ScreenColumns];
  uint8_t Attrs[platform::ScreenRows][platform::ScreenColumns];
  bool Valid;  // false: the terminal's screen is unknown (cleared and drawn whole)
};

// Brings the terminal's screen to the PC's text screen in `colours` (any
// mode but None), the cursor placed and shown or hidden; `shown` becomes
// the new screen.
void PutSgrText(TtyOut& out, const platform::Pc& pc, TextColours& colours, SgrCells& shown);

}  // namespace terminal

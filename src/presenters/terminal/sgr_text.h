// The text screen in the terminal's fuller colours, written to the tty past
// ncurses: exact EGA colours as 24-bit SGR, or the nearest colours of the
// 256-colour palette (terminfo entries seldom know either, so ncurses could
// only give these terminals ANSI colours). ncurses still owns the tty modes
// and the alternate screen.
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

// Brings the terminal's screen to the PC's text screen in `mode` (Direct
// or Indexed256), the cursor placed and shown or hidden; `shown` becomes
// the new screen.
void PutSgrText(TtyOut& out, const platform::Pc& pc, ColourMode mode, SgrCells& shown);

}  // namespace terminal

// The text screen in exact EGA colours: 24-bit SGR written to the tty
// directly, for terminals whose COLORTERM says they take it (their terminfo
// entry seldom knows direct colours, so ncurses could only give them ANSI
// colours). ncurses still owns the tty modes and the alternate screen.
#pragma once
#include <cstdint>
#include <string>

#include "platform/text_screen.h"

namespace platform {
struct Pc;
}

namespace terminal {

// What the terminal shows now, so that a redraw sends only changed cells.
struct TrueColorCells {
  uint8_t Chars[platform::ScreenRows][platform::ScreenColumns];
  uint8_t Attrs[platform::ScreenRows][platform::ScreenColumns];
  bool Valid;  // false: the terminal's screen is unknown (cleared and drawn whole)
};

// The bytes that bring the terminal's screen to the PC's text screen, the
// cursor placed and shown or hidden; `shown` becomes the new screen.
std::string TrueColorTextBytes(const platform::Pc& pc, TrueColorCells& shown);

}  // namespace terminal

// Whether the terminal that TERM names can show the program's screen.
#pragma once

namespace terminal {

// True for a terminal terminfo knows that can place its cursor; false for
// an unknown TERM and for one without a cursor address (TERM=dumb, a
// printing terminal), which could show nothing of the screen. Asked before
// anything is sent to the terminal.
bool TerminalCanShowScreen(int outFd);

}  // namespace terminal

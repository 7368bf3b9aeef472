// The terminal presenter's signal handling. Ctrl+C (SIGINT) only requests
// the break; SIGTERM and SIGHUP give the terminal back and end with 128 +
// the signal; every other signal that would end the program (a crash,
// Ctrl+\, SIGUSR1, SIGALRM, SIGXCPU, a real-time signal, ...) gives the
// terminal back and dies of its signal. The handlers are installed before ncurses starts, so ncurses
// keeps its hands off these signals, and they touch nothing but prepared
// bytes and the saved tty modes.
#pragma once
#include <string>

namespace terminal {

// Remembers the tty modes of `inFd` as they are now (before anything changes
// them) and installs the handlers; the reset bytes go to `outFd`.
void InstallTerminalSignals(int inFd, int outFd);
// The bytes that put the terminal back (leave the alternate screen, show the
// cursor, default cursor shape, ...), written by a handler before the tty
// modes are restored. Kept to a fixed size.
void SetTerminalResetBytes(const std::string& bytes);
// Puts the saved tty modes back (the normal way out does this after endwin).
void RestoreSavedTtyModes();
// Gives the terminal back as a handler does: the reset bytes, then the
// saved tty modes (for a way out where ncurses cannot be asked).
void GiveTerminalBackNow();

}  // namespace terminal

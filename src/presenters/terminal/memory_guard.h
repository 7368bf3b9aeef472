// Memory running out while the terminal presenter starts its libraries
// (ncurses, libchafa and GLib) ends the program with its own report, as
// anywhere else, and not with a library's: ncurses may exit with a message
// of its own or fail as if the terminal were unusable, and GLib aborts.
// The start is checked before the calls (the memory they take must be
// there), and GLib's and ncurses's own ways out lead to the report too.
#pragma once

namespace terminal {

// From here until EndLibraryStart: memory that runs out in the libraries,
// or in operator new, gives the terminal back (`giveBack`, may be null)
// and ends the program with the report and exit code ENOMEM. Ends it at
// once when the memory the start needs is not there.
void BeginLibraryStart(void (*giveBack)());
void EndLibraryStart();

// Ends the program for memory that ran out (the terminal given back first).
[[noreturn]] void EndForNoMemory();

}  // namespace terminal

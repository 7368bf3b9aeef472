// The terminal presenter as a module loaded at run time: the program loads
// it (and ncurses, libchafa and GLib with it) only where it starts
// interactively on a terminal, so a drawing from the command line loads
// none of the terminal's libraries. The module's one entry point has C
// linkage; the platform it works on is the program's own, whose symbols
// the program exports to it.
#pragma once

namespace platform {
struct Presenter;
}

// The file name of the module, beside the program in the build tree and in
// the install prefix's module folder.
#define KURVEX_TERMINAL_MODULE "kurvex-terminal.so"
#define KURVEX_TERMINAL_ENTRY "KurvexOpenTerminal"

// Opens the terminal as terminal::OpenTerminalPresenter does, or returns
// null; also null when the module was built for another version of the
// program or another size of the PC (a module of an older install).
extern "C" platform::Presenter* KurvexOpenTerminal(const char* version, unsigned long pcSize);
using KurvexOpenTerminalFunction = platform::Presenter* (*)(const char*, unsigned long);

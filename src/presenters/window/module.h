// The window presenter as a module loaded at run time: the program loads it
// (and SDL2 with it) only where a display may be there, so a start in the
// terminal loads none of the window's libraries. The module's one entry
// point has C linkage; the platform it works on is the program's own, whose
// symbols the program exports to it.
#pragma once

namespace platform {
struct Presenter;
}

// The file name of the module, beside the program in the build tree and in
// the install prefix's module folder.
#define KURVEX_WINDOW_MODULE "kurvex-window.so"
#define KURVEX_WINDOW_ENTRY "KurvexOpenWindow"

// Opens the window as window::OpenWindowPresenter does, or returns null;
// also null when the module was built for another version of the program
// or another size of the PC (a module of an older install).
extern "C" platform::Presenter* KurvexOpenWindow(const char* version, unsigned long pcSize);
using KurvexOpenWindowFunction = platform::Presenter* (*)(const char*, unsigned long);

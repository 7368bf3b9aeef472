// Finding and loading the window presenter's module: only where a display
// may be there (DISPLAY or WAYLAND_DISPLAY set), from beside the program
// (the build tree) or from the install prefix's module folder. A module
// that is missing or does not load means no window.
#pragma once

namespace platform {
struct Presenter;
}

namespace control {

platform::Presenter* OpenWindowModule();

}  // namespace control

// Finding and loading the presenters' modules, so that the program loads a
// presenter's libraries only where it may show itself: the window only
// where a display may be there (DISPLAY or WAYLAND_DISPLAY set), the
// terminal only where standard input and output are terminals. A module
// is found beside the program (the build tree) or in the install prefix's
// module folder; one that is missing or does not load means no such
// presenter.
#pragma once

namespace platform {
struct Presenter;
}

namespace control {

platform::Presenter* OpenWindowModule();
platform::Presenter* OpenTerminalModule();

}  // namespace control

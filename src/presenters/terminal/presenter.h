// The terminal presenter (ncursesw): shows the 80 x 25 text screen at the
// top left of the terminal and the drawing as a picture, and turns the
// terminal's keys into PC key events.
#pragma once

#include "platform/presenter.h"

namespace terminal {

// Opens the terminal when standard input and output are terminals;
// nullptr otherwise. The presenter lives until the program ends.
platform::Presenter* OpenTerminalPresenter();

}  // namespace terminal

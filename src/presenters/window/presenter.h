// The window presenter (SDL2, x11 or wayland only): one resizable window
// that shows the text screen or the drawing, scaled by a whole factor.
#pragma once

#include "platform/presenter.h"

namespace window {

// Opens the window when SDL finds an x11 or wayland display; nullptr
// otherwise. The presenter lives until the program ends.
platform::Presenter* OpenWindowPresenter();

}  // namespace window

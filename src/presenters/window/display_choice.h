// Which of SDL's video drivers the window tries, in order: the ones the
// user names in SDL_VIDEODRIVER when it is set (of those, only x11 and
// wayland show a window on a desktop), else wayland where WAYLAND_DISPLAY
// names a display (crisp on HiDPI outputs) and then x11 where DISPLAY does.
// A wayland display is tried only when it is a compositor that can take the
// window (see WaylandCompositorUsable): SDL's own driver crashes on one
// without a seat.
#pragma once

namespace window {

enum class VideoDriver { Wayland, X11 };

struct DriverList {
  int Count;
  VideoDriver Drivers[2];
};

// requested: SDL_VIDEODRIVER (null or empty when not set), a comma-separated
// list as SDL reads it; waylandDisplay and x11Display: WAYLAND_DISPLAY and
// DISPLAY (null or empty when not set).
DriverList DriversToTry(const char* requested, const char* waylandDisplay, const char* x11Display);

const char* DriverName(VideoDriver driver);

}  // namespace window

// Whether a Wayland display is a compositor that can show the window: one
// that answers within the time-out and offers a compositor, the desktop
// shell (xdg_wm_base) and a seat. A socket of something else, a compositor
// that has stopped or one without a seat fails, so that the start goes on
// to the next display instead of hanging or crashing inside SDL.
#pragma once

namespace window {

// name: as WAYLAND_DISPLAY (null for libwayland's default); one registry
// round trip, at most timeoutMs milliseconds.
bool WaylandCompositorUsable(const char* name, int timeoutMs);

}  // namespace window

// The Wayland objects behind an SDL window. (SDL's header for them pulls in
// Xlib's, whose macros clash with ordinary names: it stays in one file.)
#pragma once

struct SDL_Window;
struct wl_display;
struct wl_surface;

namespace window {

// False when the window is not on a Wayland display.
bool WaylandHandles(SDL_Window* window, wl_display*& display, wl_surface*& surface);

}  // namespace window

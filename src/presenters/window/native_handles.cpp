/*
 * Asks SDL for the window's native handles and passes on the Wayland pair.
 */
#include "presenters/window/native_handles.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace window {

bool WaylandHandles(SDL_Window* window, wl_display*& display, wl_surface*& surface) {
  SDL_SysWMinfo info;
  // SDL checks this version before filling the struct, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  display = info.info.wl.display;
  surface = info.info.wl.surface;
  return display && surface;
}

}  // namespace window

// The window's pixels on Wayland, without OpenGL: shared-memory buffers of
// the window's real (HiDPI) pixel size, painted by the presenter and
// attached to SDL's surface in turn. (SDL's own window surface draws
// through OpenGL there, on a software rasteriser a dozen threads and a
// hundred megabytes, and at one buffer pixel a surface unit: blurred on a
// scaled output.)
#pragma once

#include "presenters/pixels/screen_image.h"

struct wl_display;
struct wl_surface;

namespace window {

struct WaylandCanvas;

// Null when the compositor's shared memory cannot be had.
WaylandCanvas* OpenWaylandCanvas(wl_display* display, wl_surface* surface);
void CloseWaylandCanvas(WaylandCanvas* canvas);

// Shows the image fitted into width x height pixels, `scale` pixels a unit
// of the surface (the output's scale); repaints and damages only what
// changed. False when the display is gone.
bool ShowOnWayland(WaylandCanvas& canvas, const pixels::ScreenImage& image, int width, int height, int scale);

}  // namespace window

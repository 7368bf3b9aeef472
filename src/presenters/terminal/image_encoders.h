// The drawing as a pixel image for terminals that show one: sixels with a
// palette of the graphics screen's 16 colours, or kitty and iTerm2 images
// in exact RGB. Every pixel is one of the colours the drawing used: the
// image is scaled as scaled_image.h says, never dithered or blended.
#pragma once

#include "presenters/terminal/tty_out.h"

namespace platform {
struct GraphSurface;
}

namespace terminal {

// Each of these writes one image of width x height pixels
// (width <= ScaledWidthMax) at the cursor.
void PutSixels(TtyOut& out, const platform::GraphSurface& g, int width, int height);
void PutKittyImage(TtyOut& out, const platform::GraphSurface& g, int width, int height);
void PutIterm2Image(TtyOut& out, const platform::GraphSurface& g, int width, int height);

}  // namespace terminal

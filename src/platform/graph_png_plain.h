// The graphics screen as a PNG image made without libpng, for the build
// that has none (the web page's): the same 640 x 480 pixels in the same
// layout as the program's PNG encoder writes (its 16 colours as a palette,
// 4 bits a pixel), compressed by repeats of the byte before and of the row
// above.
#pragma once
#include <string>

namespace platform {

struct GraphSurface;

std::string EncodeGraphPngPlain(const GraphSurface& g);

}  // namespace platform

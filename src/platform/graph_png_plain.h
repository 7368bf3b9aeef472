// The graphics screen as a PNG image made without libpng, for the build
// that has none (the web page's): the same 640 x 480 RGB pixels as the
// program's PNG encoder writes, compressed by repeats of the pixel before
// and of the row above.
#pragma once
#include <string>

namespace platform {

struct GraphSurface;

std::string EncodeGraphPngPlain(const GraphSurface& g);

}  // namespace platform

// The graphics screen as a PNG image: 640 x 480 RGB pixels in the colours
// of its palette, exactly as drawn. The one PNG encoder of the program.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct GraphSurface;

// The PNG file's bytes; empty only when memory ran out.
std::string EncodeGraphPng(const GraphSurface& g);

}  // namespace platform

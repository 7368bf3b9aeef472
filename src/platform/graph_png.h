// The graphics screen as a PNG image: 640 x 480 pixels of its 16 colours,
// exactly as drawn, written as the screen holds them (an indexed image of
// 4 bits a pixel whose palette is the screen's palette in RGB). The one
// PNG encoder of the program.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct GraphSurface;

// The PNG file's bytes; empty only when memory ran out.
std::string EncodeGraphPng(const GraphSurface& g);

}  // namespace platform

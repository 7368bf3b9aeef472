// The drawing as an SVG 1.1 picture: the plot file's strokes and labels in
// the same order, in the screen's colours on white, in a view box of the
// 640 x 480 graphics screen. A stroke runs through the centres of the pixels
// its line drew; a label is text in a monospace font whose letters advance
// 8 units, as the screen's 8 x 8 font does, with its baseline at the point
// the plot file gives the label.
#pragma once
#include <cstdint>
#include <string>

#include "plotdevice/drawing_record.h"

namespace plotdevice {

// The document's bytes (UTF-8). `palette` is the screen's palette: colour c
// is drawn in the EGA colour of palette[c].
std::string DrawingToSvg(const DrawingRecord& record, const uint8_t (&palette)[16]);

}  // namespace plotdevice

// Storing prepared HP-GL text: the line type expansion that every stored
// text goes through, and the store of bytes already prepared. The labels of
// the drawing operations use both to keep their closing ETX.
#pragma once
#include <cstddef>

#include "plotdevice/plot_stream.h"

namespace plotdevice {

constexpr size_t MaxPlotText = 255;  // characters of one stored text

// Copies `text` into `out` with its first "LT;" carrying the pattern of the
// current line style, cut to 255 characters; returns the length.
size_t ExpandLineType(const platform::Pc& pc, const char* text, size_t count, char (&out)[MaxPlotText]);
// Stores the bytes as they are.
void StoreRaw(PlotStream& stream, const char* bytes, size_t count);

}  // namespace plotdevice

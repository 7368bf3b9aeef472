// The mirrored drawing operations: each draws on the graphics screen and at
// the same moment stores the matching HP-GL in the plot stream. After a
// failed write of the plot file (the stream's WriteError) they neither draw
// nor store: the caller ends the program with the screen as it was then.
// A drawing record on the stream receives every stroke and label that the
// plot file receives, in the same order: the SVG picture is drawn from it.
#pragma once
#include <cstdint>
#include <string>

#include "plotdevice/plot_stream.h"

namespace plotdevice {

void StartGraphics(platform::Pc& pc, PlotStream& stream, int16_t& driver, int16_t& mode);
void SwitchGraphMode(platform::Pc& pc, PlotStream& stream, int16_t mode);
void PlotSetColor(platform::Pc& pc, PlotStream& stream, uint16_t color);
void PlotBackground(platform::Pc& pc, int8_t paletteValue);
void PlotLine(platform::Pc& pc, PlotStream& stream, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void PlotLineTo(platform::Pc& pc, PlotStream& stream, int16_t x, int16_t y);
void PlotTextXY(platform::Pc& pc, PlotStream& stream, int16_t x, int16_t y, const std::string& text);
void PlotText(platform::Pc& pc, PlotStream& stream, const std::string& text);

}  // namespace plotdevice

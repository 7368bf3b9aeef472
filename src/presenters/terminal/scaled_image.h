// The graphics screen scaled for the terminal, one row at a time. Larger by
// a whole factor it is the nearest pixel; smaller, each pixel shows the
// colour drawn most in its area and the background only where nothing is
// drawn there, so that no line one pixel thin and no text vanishes.
#pragma once
#include <cstdint>

namespace platform {
struct GraphSurface;
}

namespace terminal {

// The largest scaled row (six times the screen's width).
constexpr int ScaledWidthMax = 6 * 640;

// Colour numbers of row `y` of the screen scaled to width x height
// (width <= ScaledWidthMax). `withoutTexts`: the glyphs of the listed texts
// count as background (a picture that shows them as characters instead).
void ScaledRow(const platform::GraphSurface& g, int width, int height, int y, bool withoutTexts, uint8_t* row);

}  // namespace terminal

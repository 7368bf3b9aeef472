// The graphics screen scaled for the terminal, one row at a time. Larger by
// a whole factor it is the nearest pixel; smaller, each pixel shows the
// colour drawn most in its area and the background only where nothing is
// drawn there, so that no line one pixel thin vanishes, and the listed
// texts keep their glyphs whole (at their own size, near their places),
// since shrunk glyphs no longer read as the digits they are.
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

// Row `y` of the screen as an image of width x height shows it: scaled, and
// where smaller than the screen with the listed horizontal texts whole.
void ImageRow(const platform::GraphSurface& g, int width, int height, int y, uint8_t* row);

// Where listed text `text`'s glyphs stand whole on an image reduced to
// width x height: the top left of its box there. Its justified edge (or
// centre) lies where the reduction puts it, the whole box on the image.
void WholeTextPlace(const platform::GraphSurface& g, int text, int width, int height, int& left, int& top);

}  // namespace terminal

// The drawing in braille symbols for terminals without pixel pictures: each
// cell shows 2 x 4 dots in the colour most of its dots have, on the
// drawing's background; every listed text of the drawing stands in its
// own colour as terminal characters at the cells nearest to its place, and
// the dots under it give way.
#pragma once

#include "presenters/terminal/colours.h"
#include "presenters/terminal/tty_out.h"

namespace platform {
struct GraphSurface;
}

namespace terminal {

constexpr int BrailleColumnsMax = 1024;  // wider pictures are cut to this

// Where a listed text's characters stand on a width x height picture:
// its row and first column (may be cut at the picture's edges by the caller).
void BrailleTextCell(const platform::GraphSurface& g, int text, int width, int height, int& row, int& column);

// The picture in width x height cells. `placed`: every row is put at its
// place from the top left (on the program's screen); otherwise the rows
// follow one another with line ends (printed on the normal screen).
void PutBraille(TtyOut& out, const platform::GraphSurface& g, ColourMode mode, int width, int height, bool placed);

}  // namespace terminal

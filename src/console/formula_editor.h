// The formula window editor: edits a formula text that flows line by line
// through a W x H window of the text screen; Enter accepts, Esc keeps the
// text as it was.
#pragma once
#include <string>

namespace platform {
struct Pc;
}

namespace console {

void FormulaEdit(platform::Pc& pc, std::string& text, int x, int width, int y, int height, int start, bool frame);

}  // namespace console

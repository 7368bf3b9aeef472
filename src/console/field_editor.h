// The field editor: edits a one-line text in place on the screen cells,
// from the cursor position on, in inverted colours, with insert and
// overwrite taken from the keyboard's Insert toggle.
#pragma once
#include <cstdint>
#include <string>

namespace platform {
struct Pc;
}

namespace console {

// Returns the code of the key that ended the editing: 13 for Enter,
// otherwise the scan code of the extended key (72, 75, 77, 79, 80, 117, ...).
uint8_t FieldEdit(platform::Pc& pc, std::string& text, int16_t width);

}  // namespace console

// Text that came from the user (an argument, a file name, a typed word)
// made harmless to show in a message: a terminal takes control characters
// as commands (ESC starts a sequence that may retitle the window or write
// the clipboard, BEL rings, a C1 byte 0x9b is a CSI of its own), so every
// one of them is shown as a visible escape instead.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

// `text` (UTF-8, or bytes that are not) with every control character
// escaped: the bytes 0..31 and DEL as octal ("\033", "\012", "\177"), the
// C1 characters U+0080..U+009F as "\u009b", and every byte outside a UTF-8
// character as hex ("\x9b" for a raw C1 byte): what comes out is UTF-8
// without a control but the ones the message itself adds. Every other
// character is kept as it is.
std::string VisibleText(const std::string& text);

// The number of characters `VisibleText(text)` shows, where a caret under
// the text must stand.
size_t VisibleWidth(const std::string& text);

}  // namespace platform

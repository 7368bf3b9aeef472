// The text screen of the emulated PC as a picture for tests: UTF-8 lines
// with their attributes and the cursor.
#pragma once
#include <string>

namespace platform {
struct Pc;
}

namespace script {

// 25 lines of UTF-8 characters, a line "--", 25 lines of 80 attribute bytes
// in hexadecimal, and a last line "cursor COLUMN ROW START END".
std::string TextSnapshot(const platform::Pc& pc);

}  // namespace script

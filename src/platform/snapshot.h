// Pictures of the emulated PC's screens, for tests and for the README: the
// text screen as UTF-8 lines with their attributes, the graphics screen as
// a PNG in the colours of its palette.
#pragma once
#include <string>

namespace platform {

struct Pc;

// 25 lines of UTF-8 characters, a line "--", 25 lines of 80 attribute bytes
// in hexadecimal, and a last line "cursor COLUMN ROW START END".
std::string TextSnapshot(const Pc& pc);
// Writes the graphics screen as an RGB PNG; returns 0 or the error number.
int WriteGraphPng(const Pc& pc, const std::string& path);

}  // namespace platform

// Code page 865 at the program's edges: presenters, tests and file names.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Unicode of each code page 865 byte; cells 1..31 and 127 give the PC's
// pictures for them, 0 a blank (generated at build time through iconv).
extern const char32_t Cp865Unicode[256];

std::string Cp865ToUtf8(const std::string& bytes);
void AppendUtf8(std::string& out, char32_t u);
// The code page 865 byte of a Unicode character; false when it has none.
bool UnicodeToCp865(char32_t u, uint8_t& byte);
// Converts valid UTF-8 to code page 865, a character without a byte
// becoming `missing`; false (and `out` unchanged) when `in` is not UTF-8.
bool Utf8ToCp865(const std::string& in, std::string& out, uint8_t missing);

}  // namespace platform

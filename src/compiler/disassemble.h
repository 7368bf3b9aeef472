// A text listing of compiled code, one item a line: its position, its bytes
// in hexadecimal, and what it is. For tests and for debugging a formula.
#pragma once
#include <cstdint>
#include <string>

namespace compiler {

// `code` is a slot's code: byte 0 the length, then the items. Example line:
// "  1  80 82 00 00 00 00 20  LITERAL 2.5"
std::string Disassemble(const uint8_t* code);

}  // namespace compiler

/*
 * Walks a slot's code item by item, with ReadItem decoding each one and Describe wording it, and
 * joins the lines into one string.
 */
#include "compiler/disassemble.h"

#include <cstdio>

#include "compiler/read_item.h"

namespace compiler {

namespace {

constexpr int HexColumns = 7 * 3;  // room for the bytes of a literal

std::string Describe(const CodeItem& item) {
  const std::string_view name = ItemTable[item.Byte].Name;
  // Tested before the class, so that a cut-off item never shows an operand.
  if (item.CutOff) return std::string(name) + " (cut off)";
  char text[64];
  // A string_view need not end in a null, so "%.*s" gets the length.
  const int n = static_cast<int>(name.size());
  switch (item.Class) {
    case ItemClass::Field: std::snprintf(text, sizeof text, "%.*s %d", n, name.data(), item.Field); break;
    case ItemClass::Literal: std::snprintf(text, sizeof text, "%.*s %.12g", n, name.data(), item.Value); break;
    case ItemClass::RepEnd:
      std::snprintf(text, sizeof text, "%.*s end, loop at %d", n, name.data(), item.LoopStart);
      break;
    default: return std::string(name);
  }
  return text;
}

}  // namespace

std::string Disassemble(const uint8_t* code) {
  const int length = code[0];
  std::string out;
  // Positions count from 1 through length inclusive; length 0 gives an empty listing.
  int p = 1;
  while (p <= length) {
    const CodeItem item = ReadItem(code, p);
    char line[32];
    std::snprintf(line, sizeof line, "%3d  ", p);
    out += line;
    std::string hex;
    for (int k = p; k < p + item.Length && k <= length; ++k) {
      std::snprintf(line, sizeof line, "%02X ", code[k]);
      hex += line;
    }
    // Two bytes fill 6 characters and get 15 spaces, keeping the descriptions aligned.
    hex.resize(HexColumns, ' ');
    out += hex;
    out += ' ';
    out += Describe(item);
    out += '\n';
    // The loop ends only if Length is at least 1.
    p += item.Length;
  }
  return out;
}

}  // namespace compiler

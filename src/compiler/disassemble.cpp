#include "compiler/disassemble.h"

#include <cstdio>

#include "compiler/code_items.h"
#include "compiler/real48.h"

namespace compiler {

namespace {

constexpr int HexColumns = 7 * 3;  // room for the bytes of a literal

std::string Describe(const uint8_t* code, int p, int length, const ItemInfo& info) {
  const uint8_t b = code[p];
  char text[64];
  if (info.Length == 0) return "(not an item)";
  if (p + info.Length - 1 > length) return std::string(info.Name) + " (cut off)";
  if (b <= ItemFieldLast) {
    std::snprintf(text, sizeof text, "%.*s %d", static_cast<int>(info.Name.size()), info.Name.data(), b);
  } else if (b == ItemLiteral) {
    std::snprintf(text, sizeof text, "%.*s %.12g", static_cast<int>(info.Name.size()), info.Name.data(),
                  DecodeReal48(code + p + 1));
  } else if (b == ItemRep) {
    std::snprintf(text, sizeof text, "%.*s end, loop at %d", static_cast<int>(info.Name.size()), info.Name.data(),
                  code[p + 1]);
  } else {
    return std::string(info.Name);
  }
  return text;
}

}  // namespace

std::string Disassemble(const uint8_t* code) {
  const int length = code[0];
  std::string out;
  int p = 1;
  while (p <= length) {
    const ItemInfo& info = ItemTable[code[p]];
    const int bytes = info.Length == 0 ? 1 : info.Length;
    char line[32];
    std::snprintf(line, sizeof line, "%3d  ", p);
    out += line;
    std::string hex;
    for (int k = p; k < p + bytes && k <= length; ++k) {
      std::snprintf(line, sizeof line, "%02X ", code[k]);
      hex += line;
    }
    hex.resize(HexColumns, ' ');
    out += hex;
    out += ' ';
    out += Describe(code, p, length, info);
    out += '\n';
    p += bytes;
  }
  return out;
}

}  // namespace compiler

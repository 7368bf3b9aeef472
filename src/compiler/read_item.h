// The one reader of compiled code: the item at a position, its length and
// what its bytes say, as the item table has them. Both evaluation machines,
// the listing and the fuzz targets' checks read code through it, any code,
// also code the compiler never writes.
//
// ReadItem gives the whole item at once. The one-sample machine, which
// reads the code again at every sample, takes the same answers piece by
// piece inside its branch for each class, where the compiler knows the
// class and folds its length and stack effect into constants.
#pragma once
#include <cstdint>

#include "compiler/code_items.h"
#include "compiler/real48.h"

namespace compiler {

constexpr ItemClass ClassOf(uint8_t item) { return ItemClasses[item]; }

// Whether the item of class c at position p has all its bytes within the
// code (byte 0 of `code` is its length).
constexpr bool IsWhole(const uint8_t* code, int p, ItemClass c) { return p + LengthOf(c) - 1 <= code[0]; }

// Whether an item of class c can run on a stack of `height` values that
// holds at most `limit`: it finds its operands and has room for its result.
constexpr bool HasStackFor(ItemClass c, int height, int limit) {
  // height - Pops within 0 .. limit - Pushes, in one comparison.
  return static_cast<unsigned>(height - PopsOf(c)) <= static_cast<unsigned>(limit - PushesOf(c));
}

// What the bytes of an item say, for a whole item at position p.
constexpr uint8_t FieldOf(uint8_t item) { return static_cast<uint8_t>(item - ItemFieldFirst); }
constexpr double LiteralAt(const uint8_t* code, int p) { return DecodeReal48(code + p + 1); }
constexpr double ConstantOf(uint8_t item) { return ItemTable[item].Value; }
constexpr uint8_t LoopStartAt(const uint8_t* code, int p) { return code[p + 1]; }

struct CodeItem {
  uint8_t Byte;
  ItemClass Class;
  uint8_t Length;  // bytes, the ones that follow the item included
  uint8_t Pops, Pushes;
  bool CutOff;        // the bytes that follow run past the end of the code
  uint8_t Field;      // Field: the field number
  double Value;       // Literal: the real of its 6 bytes; Constant: its value
  uint8_t LoopStart;  // RepEnd: the position of its loop start item
};

// 1 <= p <= code[0]. The bytes after a cut-off item are not read.
inline CodeItem ReadItem(const uint8_t* code, int p) {
  const uint8_t b = code[p];
  const ItemClass c = ClassOf(b);
  CodeItem item{b, c, LengthOf(c), PopsOf(c), PushesOf(c), !IsWhole(code, p, c), 0, 0, 0};
  if (item.CutOff) return item;
  if (c == ItemClass::Field) item.Field = FieldOf(b);
  if (c == ItemClass::Literal) item.Value = LiteralAt(code, p);
  if (c == ItemClass::Constant) item.Value = ConstantOf(b);
  if (c == ItemClass::RepEnd) item.LoopStart = LoopStartAt(code, p);
  return item;
}

// Whether the item can run on a stack of `height` values that holds at
// most `limit`: it is whole, finds its operands and has room for its result.
constexpr bool Fits(const CodeItem& item, int height, int limit) {
  return !item.CutOff && HasStackFor(item.Class, height, limit);
}

}  // namespace compiler

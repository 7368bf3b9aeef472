// The items of compiled code, by byte value: what the compiler writes and
// the evaluation machine runs. Every item is one byte except the literal
// (0x80 and 6 real bytes) and the end of a repetition (0xDF and the
// position of its loop start).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "compiler/keyword_table.h"
#include "compiler/real48.h"

namespace compiler {

enum Item : uint8_t {
  ItemFieldFirst = 0x00,  // 0x00..0x3F: push field n of the current row
  ItemFieldLast = 0x3F,
  ItemIndex = 0x7F,    // push field 0 of row 0
  ItemLiteral = 0x80,  // push the real in the 6 bytes that follow
  ItemPi = 0x81,
  ItemFalsk = 0x82,
  ItemSand = 0x83,
  ItemUndecided = 0x84,
  ItemLoopStart = 0x85,  // push FALSK
  ItemBracket = 0xC0,
  ItemAnd = 0xC1,
  ItemNand = 0xC2,
  ItemOr = 0xC3,
  ItemNor = 0xC4,
  ItemXor = 0xC5,
  ItemNxor = 0xC6,
  ItemLess = 0xC8,
  ItemEqual = 0xC9,
  ItemGreater = 0xCA,
  ItemLessEqual = 0xCB,
  ItemGreaterEqual = 0xCC,
  ItemNotEqual = 0xCD,
  ItemTextStarts = 0xCE /* =< */,
  ItemTextContains = 0xCF /* >< */,
  ItemMinus = 0xD0,
  ItemPlus = 0xD1,
  ItemTimes = 0xD2,
  ItemDivide = 0xD3,
  ItemDiv = 0xD4,
  ItemMod = 0xD5,
  ItemMul = 0xD6,
  ItemPower = 0xD7,
  ItemSek = 0xD8,
  ItemMin = 0xD9,
  ItemTime = 0xDA,
  ItemDag = 0xDB,
  ItemMaan = 0xDC,
  ItemAar = 0xDD,
  ItemRep = 0xDF,  // end of repetition, followed by the loop start position
  ItemLn = 0xE0,
  ItemExp = 0xE1,
  ItemLog = 0xE2,
  ItemE10 = 0xE3,
  ItemSqr = 0xE4,
  ItemSqrt = 0xE5,
  ItemSin = 0xE8,
  ItemArcSin = 0xE9,
  ItemCos = 0xEA,
  ItemArcCos = 0xEB,
  ItemTan = 0xEC,
  ItemArcTan = 0xED,
  ItemFrac = 0xF1,
  ItemAbs = 0xF2,
  ItemRound = 0xF4,
  ItemInt = 0xF5,
  ItemNot = 0xF6,  // bitwise NOT of a number
  ItemNeg = 0xF7,  // *NEG*
  ItemLogicalNot = 0xF8,
  ItemLogicalAnd = 0xF9,
  ItemLogicalNand = 0xFA,
  ItemLogicalOr = 0xFB,
  ItemLogicalNor = 0xFC,
  ItemLogicalXor = 0xFD,
  ItemLogicalNxor = 0xFE,
};

// Logical values as reals.
constexpr double Sand = 1.0;
constexpr double Falsk = 0.0;
constexpr double Undecided = -128.0;
// PI as the 6-byte real 82 21 A2 DA 0F 49.
constexpr uint8_t Pi48Bytes[Real48Bytes] = {0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49};
constexpr double Pi48 = DecodeReal48(Pi48Bytes);

// What an item does on the evaluation machine's stack of values. Every
// byte has a class, also the bytes the compiler never writes, so that
// both machines read any code alike.
enum class ItemClass : uint8_t {
  Field,     // push field n of the current row, n the byte
  Index,     // push field 0 of row 0
  Literal,   // push the real of the 6 bytes that follow
  Constant,  // push the row's fixed value
  NoValue,   // an operand that names no value: the code has no result
  Unary,     // replace the top value by the item's rule of it
  Binary,    // replace the top two values by the item's rule of them
  KeepLeft,  // two operands, the left one stays: the top value is dropped
  RepEnd,    // end of a repetition; the byte after it is the loop start's position
  Skip,      // nothing at all
};

// The classes of the items that push a value of their own.
constexpr bool IsOperand(ItemClass c) { return c <= ItemClass::NoValue; }

// What every item of a class takes from the stack, puts back, and how
// many bytes it has; each row below states them and is checked against
// these. The reader of compiled code takes them from here, as constants
// of the class that the compiler folds into a machine's branch for it.
constexpr uint8_t PopsOf(ItemClass c) {
  return c == ItemClass::Binary || c == ItemClass::KeepLeft ? 2
         : c == ItemClass::Unary || c == ItemClass::RepEnd  ? 1
                                                            : 0;
}
constexpr uint8_t PushesOf(ItemClass c) { return c == ItemClass::Skip ? 0 : 1; }
constexpr uint8_t LengthOf(ItemClass c) {
  return c == ItemClass::Literal ? 1 + Real48Bytes : c == ItemClass::RepEnd ? 2 : 1;
}

// How a one-operand item's result is made a value of the 6-byte real.
enum class Settling : uint8_t {
  Exact,    // the rule's result needs nothing more (or the item has no rule)
  Settled,  // settled as the 6-byte real: beyond its range no result, below it 0
  // The same, after a library function that makes the value: a column
  // machine calls it for the whole column first and then settles the
  // column in a loop of its own, which thus runs as vector code.
  AfterLibrary,
};

// --- The items table --------------------------------------------------------
// One row per kind of item, in byte order, every byte in one row: its
// class, its name in a listing, its length with the bytes that follow it,
// how many values it takes from the stack and puts back, and for a
// one-operand item how its result is settled. An empty name means the item
// is named by its keyword; NotAnItem marks the bytes that the compiler
// never writes.
constexpr std::string_view NotAnItem = "(not an item)";

struct ItemRow {
  uint8_t First, Last;
  ItemClass Class;
  std::string_view Name;
  uint8_t Length, Pops, Pushes;
  Settling Settles = Settling::Exact;
  double Value = 0;  // Constant: the value it pushes
};

constexpr ItemRow ItemRows[] = {
    {0x00, 0x3F, ItemClass::Field, "FIELD", 1, 0, 1},
    {0x40, 0x7E, ItemClass::NoValue, NotAnItem, 1, 0, 1},
    {0x7F, 0x7F, ItemClass::Index, "INDEX", 1, 0, 1},
    {0x80, 0x80, ItemClass::Literal, "LITERAL", 1 + Real48Bytes, 0, 1},
    {0x81, 0x81, ItemClass::Constant, "PI", 1, 0, 1, Settling::Exact, Pi48},
    {0x82, 0x82, ItemClass::Constant, "FALSK", 1, 0, 1, Settling::Exact, Falsk},
    {0x83, 0x83, ItemClass::Constant, "SAND", 1, 0, 1, Settling::Exact, Sand},
    {0x84, 0x84, ItemClass::Constant, "?", 1, 0, 1, Settling::Exact, Undecided},
    {0x85, 0x85, ItemClass::Constant, "LOOP", 1, 0, 1, Settling::Exact, Falsk},  // loop start
    {0x86, 0xC0, ItemClass::Skip, NotAnItem, 1, 0, 0},  // 0xC0: the bracket, which stays in the compiler
    {0xC1, 0xC6, ItemClass::Binary, "", 1, 2, 1},       // bitwise AND .. NXOR on numbers
    {0xC7, 0xC7, ItemClass::KeepLeft, NotAnItem, 1, 2, 1},
    {0xC8, 0xCF, ItemClass::Binary, "", 1, 2, 1},  // relations
    {0xD0, 0xD7, ItemClass::Binary, "", 1, 2, 1},  // - + * / DIV MOD MUL ^
    {0xD8, 0xDD, ItemClass::Unary, "", 1, 1, 1},   // time and date units
    {0xDE, 0xDE, ItemClass::Unary, NotAnItem, 1, 1, 1},
    {0xDF, 0xDF, ItemClass::RepEnd, "", 2, 1, 1},
    {0xE0, 0xE3, ItemClass::Unary, "", 1, 1, 1, Settling::AfterLibrary},  // LN EXP LOG E10
    {0xE4, 0xE5, ItemClass::Unary, "", 1, 1, 1, Settling::Settled},       // SQR SQRT
    {0xE6, 0xE7, ItemClass::Unary, NotAnItem, 1, 1, 1},
    {0xE8, 0xED, ItemClass::Unary, "", 1, 1, 1, Settling::AfterLibrary},  // SIN ARCSIN COS ARCCOS TAN ARCTAN
    {0xEE, 0xF0, ItemClass::Unary, NotAnItem, 1, 1, 1},
    {0xF1, 0xF2, ItemClass::Unary, "", 1, 1, 1, Settling::Settled},  // FRAC ABS
    {0xF3, 0xF3, ItemClass::Unary, NotAnItem, 1, 1, 1},
    {0xF4, 0xF5, ItemClass::Unary, "", 1, 1, 1, Settling::Settled},  // ROUND INT
    {0xF6, 0xF6, ItemClass::Unary, "", 1, 1, 1},                     // NOT (bitwise)
    {0xF7, 0xF7, ItemClass::Unary, "", 1, 1, 1, Settling::Settled},  // *NEG*
    {0xF8, 0xF8, ItemClass::Unary, "LNOT", 1, 1, 1},                 // logical NOT
    {0xF9, 0xF9, ItemClass::Binary, "LAND", 1, 2, 1},                // logical AND .. NXOR (three-valued)
    {0xFA, 0xFA, ItemClass::Binary, "LNAND", 1, 2, 1},
    {0xFB, 0xFB, ItemClass::Binary, "LOR", 1, 2, 1},
    {0xFC, 0xFC, ItemClass::Binary, "LNOR", 1, 2, 1},
    {0xFD, 0xFD, ItemClass::Binary, "LXOR", 1, 2, 1},
    {0xFE, 0xFE, ItemClass::Binary, "LNXOR", 1, 2, 1},
    {0xFF, 0xFF, ItemClass::KeepLeft, NotAnItem, 1, 2, 1},
};

// Per byte; its length and stack effect are its class's (PopsOf and the
// others).
struct ItemInfo {
  ItemClass Class;
  bool Written;           // one the compiler writes
  std::string_view Name;  // NotAnItem where not written
  Settling Settles;
  double Value;
};

constexpr std::array<ItemInfo, 256> MakeItemTable() {
  std::array<ItemInfo, 256> table{};
  for (const ItemRow& r : ItemRows)
    for (int b = r.First; b <= r.Last; ++b) {
      const std::string_view name = r.Name.empty() ? KeywordOf(static_cast<uint8_t>(b)).Word : r.Name;
      table[b] = {r.Class, r.Name != NotAnItem, name, r.Settles, r.Value};
    }
  return table;
}

constexpr std::array<ItemInfo, 256> ItemTable = MakeItemTable();

// The class of every byte in one byte each: what the machines look up at
// every item, in a table small enough to stay in the nearest cache.
constexpr std::array<ItemClass, 256> MakeItemClasses() {
  std::array<ItemClass, 256> classes{};
  for (int b = 0; b < 256; ++b) classes[b] = ItemTable[b].Class;
  return classes;
}

constexpr std::array<ItemClass, 256> ItemClasses = MakeItemClasses();

namespace item_checks {
constexpr bool RowsCoverEveryByteInOrder() {
  int next = 0;
  for (const ItemRow& r : ItemRows) {
    if (r.First != next || r.Last < r.First) return false;
    next = r.Last + 1;
  }
  return next == 256;
}
// Each row's stack effect and length as its class has them.
constexpr bool RowsAgreeWithTheirClasses() {
  for (const ItemRow& r : ItemRows) {
    if (r.Pops != PopsOf(r.Class) || r.Pushes != PushesOf(r.Class) || r.Length != LengthOf(r.Class)) return false;
    if (IsOperand(r.Class) != (r.Pops == 0 && r.Pushes == 1)) return false;
    if (r.Class != ItemClass::Constant && r.Value != 0) return false;
    if (r.Class != ItemClass::Unary && r.Settles != Settling::Exact) return false;
  }
  return true;
}
constexpr bool WrittenItemsAreNamed() {
  for (const ItemInfo& i : ItemTable)
    if (i.Written && i.Name.empty()) return false;
  return true;
}
static_assert(RowsCoverEveryByteInOrder());
static_assert(RowsAgreeWithTheirClasses());
static_assert(WrittenItemsAreNamed());
static_assert(Pi48 == 3.1415926535883045);
static_assert(ItemTable[ItemFieldFirst].Class == ItemClass::Field &&
              ItemTable[ItemFieldLast].Class == ItemClass::Field);
static_assert(ItemTable[ItemIndex].Class == ItemClass::Index && ItemTable[ItemLiteral].Class == ItemClass::Literal);
static_assert(ItemTable[ItemPi].Class == ItemClass::Constant && ItemTable[ItemLoopStart].Class == ItemClass::Constant);
static_assert(ItemTable[ItemRep].Class == ItemClass::RepEnd && !ItemTable[ItemBracket].Written);
static_assert(ItemAnd == CodeOf("AND") && ItemNxor == CodeOf("NXOR") && ItemLess == CodeOf("<") &&
              ItemTextContains == CodeOf("><") && ItemMinus == CodeOf("-") && ItemPower == CodeOf("^") &&
              ItemSek == CodeOf("SEK") && ItemAar == CodeOf("\x8FR") && ItemRep == CodeOf("REP") &&
              ItemLn == CodeOf("LN") && ItemSqrt == CodeOf("SQRT") && ItemSin == CodeOf("SIN") &&
              ItemArcTan == CodeOf("ARCTAN") && ItemFrac == CodeOf("FRAC") && ItemAbs == CodeOf("ABS") &&
              ItemRound == CodeOf("ROUND") && ItemInt == CodeOf("INT") && ItemNot == CodeOf("NOT") &&
              ItemNeg == CodeOf("*NEG*") && ItemBracket == CodeOf("("));
static_assert(ItemLogicalAnd == ItemAnd + LogicalItemOffset && ItemLogicalNxor == ItemNxor + LogicalItemOffset);
static_assert(ItemLogicalNot == ItemNot + LogicalNotOffset);
}  // namespace item_checks

}  // namespace compiler

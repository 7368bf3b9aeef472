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
  ItemIndex = 0x7F,       // push field 0 of row 0
  ItemLiteral = 0x80,     // push the real in the 6 bytes that follow
  ItemPi = 0x81,
  ItemFalsk = 0x82,
  ItemSand = 0x83,
  ItemUndecided = 0x84,
  ItemLoopStart = 0x85,   // push FALSK
  ItemBracket = 0xC0,
  ItemAnd = 0xC1, ItemNand = 0xC2, ItemOr = 0xC3, ItemNor = 0xC4, ItemXor = 0xC5, ItemNxor = 0xC6,
  ItemLess = 0xC8, ItemEqual = 0xC9, ItemGreater = 0xCA, ItemLessEqual = 0xCB, ItemGreaterEqual = 0xCC,
  ItemNotEqual = 0xCD, ItemTextStarts = 0xCE /* =< */, ItemTextContains = 0xCF /* >< */,
  ItemMinus = 0xD0, ItemPlus = 0xD1, ItemTimes = 0xD2, ItemDivide = 0xD3, ItemDiv = 0xD4, ItemMod = 0xD5,
  ItemMul = 0xD6, ItemPower = 0xD7,
  ItemSek = 0xD8, ItemMin = 0xD9, ItemTime = 0xDA, ItemDag = 0xDB, ItemMaan = 0xDC, ItemAar = 0xDD,
  ItemRep = 0xDF,         // end of repetition, followed by the loop start position
  ItemLn = 0xE0, ItemExp = 0xE1, ItemLog = 0xE2, ItemE10 = 0xE3, ItemSqr = 0xE4, ItemSqrt = 0xE5,
  ItemSin = 0xE8, ItemArcSin = 0xE9, ItemCos = 0xEA, ItemArcCos = 0xEB, ItemTan = 0xEC, ItemArcTan = 0xED,
  ItemFrac = 0xF1, ItemAbs = 0xF2, ItemRound = 0xF4, ItemInt = 0xF5,
  ItemNot = 0xF6,         // bitwise NOT of a number
  ItemNeg = 0xF7,         // *NEG*
  ItemLogicalNot = 0xF8,
  ItemLogicalAnd = 0xF9, ItemLogicalNand = 0xFA, ItemLogicalOr = 0xFB, ItemLogicalNor = 0xFC,
  ItemLogicalXor = 0xFD, ItemLogicalNxor = 0xFE,
};

// How the evaluation machine classes a byte: below 0x86 an operand (one
// push), 0xC1..0xD7 and 0xF9..0xFF two operands, 0xD8..0xF8 one operand.
constexpr bool IsOperandItem(uint8_t b) { return b < 0x86; }
constexpr bool IsTwoOperandItem(uint8_t b) { return (b >= 0xC1 && b <= 0xD7) || b >= 0xF9; }
constexpr bool IsOneOperandItem(uint8_t b) { return b >= 0xD8 && b <= 0xF8; }

// Logical values as reals.
constexpr double Sand = 1.0;
constexpr double Falsk = 0.0;
constexpr double Undecided = -128.0;
// PI as the 6-byte real 82 21 A2 DA 0F 49.
constexpr uint8_t Pi48Bytes[Real48Bytes] = {0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49};
constexpr double Pi48 = DecodeReal48(Pi48Bytes);

// --- The items table --------------------------------------------------------
// One row per kind of item: its bytes, and how many values it takes from the
// stack and puts back. Bytes that no row covers are never produced by the
// compiler. An empty name means the item is named by its keyword.
struct ItemRow {
  uint8_t First, Last;
  std::string_view Name;
  uint8_t Length, Pops, Pushes;
};

constexpr ItemRow ItemRows[] = {
    {0x00, 0x3F, "FIELD", 1, 0, 1},    // push field n of the current row
    {0x7F, 0x7F, "INDEX", 1, 0, 1},    // push field 0 of row 0
    {0x80, 0x80, "LITERAL", 7, 0, 1},  // push the real of the 6 bytes that follow
    {0x81, 0x81, "PI", 1, 0, 1},       // push PI
    {0x82, 0x82, "FALSK", 1, 0, 1},    // push 0
    {0x83, 0x83, "SAND", 1, 0, 1},     // push 1
    {0x84, 0x84, "?", 1, 0, 1},        // push the undecided value
    {0x85, 0x85, "LOOP", 1, 0, 1},     // loop start: push FALSK
    {0xC1, 0xC6, "", 1, 2, 1},         // bitwise AND .. NXOR on numbers
    {0xC8, 0xCF, "", 1, 2, 1},         // relations
    {0xD0, 0xD7, "", 1, 2, 1},         // - + * / DIV MOD MUL ^
    {0xD8, 0xDD, "", 1, 1, 1},         // time and date units
    {0xDF, 0xDF, "", 2, 1, 1},         // end of repetition, then the loop start position
    {0xE0, 0xE5, "", 1, 1, 1},         // LN EXP LOG E10 SQR SQRT
    {0xE8, 0xED, "", 1, 1, 1},         // SIN ARCSIN COS ARCCOS TAN ARCTAN
    {0xF1, 0xF2, "", 1, 1, 1},         // FRAC ABS
    {0xF4, 0xF7, "", 1, 1, 1},         // ROUND INT NOT(bitwise) *NEG*
    {0xF8, 0xF8, "LNOT", 1, 1, 1},     // logical NOT
    {0xF9, 0xF9, "LAND", 1, 2, 1},     // logical AND .. NXOR (three-valued)
    {0xFA, 0xFA, "LNAND", 1, 2, 1},
    {0xFB, 0xFB, "LOR", 1, 2, 1},
    {0xFC, 0xFC, "LNOR", 1, 2, 1},
    {0xFD, 0xFD, "LXOR", 1, 2, 1},
    {0xFE, 0xFE, "LNXOR", 1, 2, 1},
};

struct ItemInfo {
  std::string_view Name;  // empty: never produced
  uint8_t Length;         // 0: never produced
  uint8_t Pops, Pushes;
};

constexpr std::array<ItemInfo, 256> MakeItemTable() {
  std::array<ItemInfo, 256> table{};
  for (const ItemRow& r : ItemRows)
    for (int b = r.First; b <= r.Last; ++b)
      table[b] = {r.Name.empty() ? KeywordOf(static_cast<uint8_t>(b)).Word : r.Name, r.Length, r.Pops, r.Pushes};
  return table;
}

constexpr std::array<ItemInfo, 256> ItemTable = MakeItemTable();

namespace item_checks {
constexpr bool AgreesWithEvaluatorClasses() {
  for (int b = 0; b < 256; ++b) {
    const ItemInfo& i = ItemTable[b];
    if (i.Length == 0) continue;
    const auto u = static_cast<uint8_t>(b);
    if (i.Pops == 0 && !IsOperandItem(u)) return false;
    if (i.Pops == 1 && !IsOneOperandItem(u)) return false;
    if (i.Pops == 2 && !IsTwoOperandItem(u)) return false;
    if (i.Name.empty()) return false;
  }
  return true;
}
static_assert(AgreesWithEvaluatorClasses());
static_assert(Pi48 == 3.1415926535883045);
static_assert(ItemAnd == CodeOf("AND") && ItemNxor == CodeOf("NXOR") && ItemLess == CodeOf("<") &&
              ItemTextContains == CodeOf("><") && ItemMinus == CodeOf("-") && ItemPower == CodeOf("^") &&
              ItemSek == CodeOf("SEK") && ItemAar == CodeOf("\x8FR") && ItemRep == CodeOf("REP") &&
              ItemLn == CodeOf("LN") && ItemSqrt == CodeOf("SQRT") && ItemSin == CodeOf("SIN") &&
              ItemArcTan == CodeOf("ARCTAN") && ItemFrac == CodeOf("FRAC") && ItemAbs == CodeOf("ABS") &&
              ItemRound == CodeOf("ROUND") && ItemInt == CodeOf("INT") && ItemNot == CodeOf("NOT") &&
              ItemNeg == CodeOf("*NEG*") && ItemBracket == CodeOf("("));
static_assert(ItemLogicalAnd == ItemAnd + LogicalItemOffset && ItemLogicalNxor == ItemNxor + LogicalItemOffset);
static_assert(ItemLogicalNot == ItemNot + LogicalNotOffset);
static_assert(ItemTable[ItemLiteral].Length == 7 && ItemTable[ItemRep].Length == 2);
}  // namespace item_checks

}  // namespace compiler

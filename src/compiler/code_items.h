// The items of compiled code, by byte value: what the compiler writes and
// the evaluation machine runs. Every item is one byte except the literal
// (0x80 and 6 real bytes) and the end of a repetition (0xDF and the
// position of its loop start).
#pragma once
#include <cstdint>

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
constexpr double Pi48 = 3.1415926535883045;

}  // namespace compiler

// The reader of compiled code: what it finds at a position, also in code
// the compiler never writes.
#include <gtest/gtest.h>

#include <vector>

#include "compiler/read_item.h"

namespace {

using compiler::ItemClass;

// The expected item for one position. The length byte is not part of the items, and p counts from
// 1 as positions in the code do. Expectations that do not apply to a class, such as the field of a
// literal, are 0.
struct Case {
  const char* id;
  std::vector<uint8_t> items;  // bytes 1..L of the code
  int p;
  ItemClass itemClass;
  int length;
  bool cutOff;
  int field;
  double value;
  int loopStart;
};

// A cut-off item keeps its full length, 7 for a literal and 2 for the end of a repetition, but its
// value or loop start stays 0. The classes cover more than the compiler writes, so that each byte
// tried here still has a class and a length to step by.
TEST(ReadItem, FindsTheItemItsLengthAndItsBytes) {
  const Case cases[] = {
      {"field", {0x01}, 1, ItemClass::Field, 1, false, 1, 0, 0},
      {"last-field-byte", {0x3F}, 1, ItemClass::Field, 1, false, 63, 0, 0},
      {"no-value", {0x40}, 1, ItemClass::NoValue, 1, false, 0, 0, 0},
      {"index", {0x7F}, 1, ItemClass::Index, 1, false, 0, 0, 0},
      {"literal", {0x80, 0x82, 0, 0, 0, 0, 0x20}, 1, ItemClass::Literal, 7, false, 0, 2.5, 0},
      {"literal-after-another", {0x83, 0x80, 0x88, 0, 0, 0, 0, 0x80}, 2, ItemClass::Literal, 7, false, 0, -128, 0},
      {"literal-cut-off", {0x80, 0x81, 0, 0, 0, 0}, 1, ItemClass::Literal, 7, true, 0, 0, 0},
      {"pi", {0x81}, 1, ItemClass::Constant, 1, false, 0, compiler::Pi48, 0},
      {"falsk", {0x82}, 1, ItemClass::Constant, 1, false, 0, 0, 0},
      {"sand", {0x83}, 1, ItemClass::Constant, 1, false, 0, 1, 0},
      {"undecided", {0x84}, 1, ItemClass::Constant, 1, false, 0, -128, 0},
      {"loop-start", {0x85}, 1, ItemClass::Constant, 1, false, 0, 0, 0},
      {"does-nothing", {0x86}, 1, ItemClass::Skip, 1, false, 0, 0, 0},
      {"bracket-does-nothing", {0xC0}, 1, ItemClass::Skip, 1, false, 0, 0, 0},
      {"plus", {0xD1}, 1, ItemClass::Binary, 1, false, 0, 0, 0},
      {"logical-nxor", {0xFE}, 1, ItemClass::Binary, 1, false, 0, 0, 0},
      {"keeps-left-c7", {0xC7}, 1, ItemClass::KeepLeft, 1, false, 0, 0, 0},
      {"keeps-left-ff", {0xFF}, 1, ItemClass::KeepLeft, 1, false, 0, 0, 0},
      {"sin", {0xE8}, 1, ItemClass::Unary, 1, false, 0, 0, 0},
      {"empty-prefix-row", {0xF3}, 1, ItemClass::Unary, 1, false, 0, 0, 0},
      {"rep-end", {0x85, 0x83, 0xFB, 0xDF, 0x01}, 4, ItemClass::RepEnd, 2, false, 0, 0, 1},
      {"rep-end-cut-off", {0x83, 0xDF}, 2, ItemClass::RepEnd, 2, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The bytes after the items are zero, so the length in byte 0 is what tells that an item is
    // cut off. Read regardless of it, the cut-off literal 81 00 00 00 00 would find a zero as its
    // sixth byte and decode to 1 instead of the expected 0.
    uint8_t code[256] = {static_cast<uint8_t>(c.items.size())};
    for (size_t i = 0; i < c.items.size(); ++i) code[1 + i] = c.items[i];
    const compiler::CodeItem item = compiler::ReadItem(code, c.p);
    EXPECT_EQ(item.Byte, c.items[c.p - 1]) << c.id;
    EXPECT_EQ(item.Class, c.itemClass) << c.id;
    EXPECT_EQ(item.Length, c.length) << c.id;
    EXPECT_EQ(item.CutOff, c.cutOff) << c.id;
    EXPECT_EQ(item.Field, c.field) << c.id;
    EXPECT_EQ(item.Value, c.value) << c.id;
    EXPECT_EQ(item.LoopStart, c.loopStart) << c.id;
  }
}

// A literal in the last bytes of a full code area is read to its end and
// no further; one a byte later is cut off.
TEST(ReadItem, StaysInsideAFullCodeArea) {
  uint8_t code[256] = {255};
  for (int p = 1; p <= 255; ++p) code[p] = 0x83;
  code[249] = 0x80;
  code[250] = 0x81;
  // Byte 255 serves twice: it is the last byte of the literal at 249, since 249 + 6 = 255, and the
  // marker of a second literal whose real would lie wholly outside the array.
  code[255] = 0x80;
  const compiler::CodeItem whole = compiler::ReadItem(code, 249);
  EXPECT_FALSE(whole.CutOff);
  EXPECT_EQ(whole.Value, compiler::DecodeReal48(code + 250));
  EXPECT_TRUE(compiler::ReadItem(code, 255).CutOff);
}

// Whether an item finds its operands and room for its result on a stack
// of 20 values.
TEST(ReadItem, FitsTheStack) {
  // With the length 4, DF is the last byte and lacks its loop start, which makes the fourth item a
  // cut-off one.
  const uint8_t code[] = {4, 0x83, 0xD1, 0xE8, 0xDF};
  const compiler::CodeItem push = compiler::ReadItem(code, 1), two = compiler::ReadItem(code, 2),
                           one = compiler::ReadItem(code, 3), repCut = compiler::ReadItem(code, 4);
  struct {
    const char* id;
    const compiler::CodeItem& item;
    int height;
    bool fits;
  } cases[] = {
      {"push-on-empty", push, 0, true},      {"push-on-19", push, 19, true},  {"push-on-full", push, 20, false},
      {"binary-on-one", two, 1, false},      {"binary-on-two", two, 2, true}, {"binary-on-full", two, 20, true},
      {"unary-on-empty", one, 0, false},     {"unary-on-one", one, 1, true},  {"unary-on-full", one, 20, true},
      {"rep-end-cut-off", repCut, 5, false},
  };
  for (const auto& c : cases) EXPECT_EQ(compiler::Fits(c.item, c.height, 20), c.fits) << c.id;
}

}  // namespace

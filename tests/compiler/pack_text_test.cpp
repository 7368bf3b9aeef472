// Quoted texts packed into one real.
#include <gtest/gtest.h>

#include "compiler/pack_text.h"

namespace {

TEST(PackText, ValuesOfTexts) {
  struct Case {
    const char* id;
    const char* text;
    double value;
  } cases[] = {
      {"empty", "", 0.0},
      {"one-char", "A", 65.0},
      {"two-chars", "AB", 65.0 + 66.0 / 128},
      {"five-count", "ABCDE", 65.0 + 66.0 / 128 + 67.0 / 16384 + 68.0 / 2097152 + 69.0 / 268435456},
      {"sixth-ignored", "ABCDEF", 65.0 + 66.0 / 128 + 67.0 / 16384 + 68.0 / 2097152 + 69.0 / 268435456},
      {"case-kept", "a", 97.0},
      {"AE-upper", "\x92", 0x5C},
      {"OE-upper", "\x9D", 0x5B},
      {"AA-upper", "\x8F", 0x5D},
      {"ae-lower", "\x91", 0x7C},
      {"oe-lower", "\x9B", 0x7B},
      {"aa-lower", "\x86", 0x7D},
      {"other-high-char-kept", "\x82", 0x82},
      {"danish-second", "A\x9D", 65.0 + 0x5B / 128.0},
  };
  for (const Case& c : cases) EXPECT_EQ(compiler::PackText(c.text), c.value) << c.id;
}

TEST(PackText, OrderOfPackedValuesIsTheOrderOfTexts) {
  // Danish letters come after Z and z, in the order Ø Æ Å and ø æ å.
  const char* ordered[] = {"A", "AB", "B", "Z", "\x9D", "\x92", "\x8F", "a", "z", "\x9B", "\x91", "\x86"};
  for (size_t i = 0; i + 1 < std::size(ordered); ++i)
    EXPECT_LT(compiler::PackText(ordered[i]), compiler::PackText(ordered[i + 1])) << i;
}

}  // namespace

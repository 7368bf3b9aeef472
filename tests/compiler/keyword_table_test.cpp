// The two lookups in the keyword table.
#include <gtest/gtest.h>

#include "compiler/keyword_table.h"

namespace {

// The codes identify keywords and are not always the bytes compiled. SAND is FA here but compiles
// to 83, and FA in compiled code is the logical NAND. Words must match in full and in upper case.
TEST(KeywordTable, LookupByWord) {
  struct Case {
    const char* id;
    std::string_view word;
    uint8_t code;
  } cases[] = {
      {"sin", "SIN", 0xE8},
      {"and", "AND", 0xC1},
      {"mod", "MOD", 0xD5},
      {"maan", "M\x8FN", 0xDC},
      {"aar", "\x8FR", 0xDD},
      {"rep", "REP", 0xDF},
      {"sand", "SAND", 0xFA},
      {"lower-case-is-no-keyword", "sin", compiler::NoKeyword},
      {"longer", "SINUS", compiler::NoKeyword},
      {"with-digit", "SIN2", compiler::NoKeyword},
      {"bracket-row-never-matched", "(", compiler::NoKeyword},
      {"empty", "", compiler::NoKeyword},
  };
  for (const Case& c : cases) EXPECT_EQ(compiler::LookupWord(c.word), c.code) << c.id;
}

// The run is looked up whole, so "<=>" finds nothing even though it begins with "<=". FF marks a
// run that is no relation.
TEST(KeywordTable, LookupByRelation) {
  struct Case {
    std::string_view run;
    uint8_t code;
  } cases[] = {
      {"<", 0xC8},  {"=", 0xC9},  {">", 0xCA},  {"<=", 0xCB}, {">=", 0xCC}, {"<>", 0xCD},
      {"=<", 0xCE}, {"><", 0xCF}, {"=>", 0xFF}, {"<<", 0xFF}, {"==", 0xFF}, {"<=>", 0xFF},
  };
  for (const Case& c : cases) EXPECT_EQ(compiler::LookupRelation(c.run), c.code) << c.run;
}

}  // namespace

// A table of formulas and what compiling each gives: either the code, in
// the notation of compiler_test::Code, or "!message@position".
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "compile_kit.h"

namespace compiler_test {

struct Case {
  const char* id;
  std::string text;
  std::string expect;
};

inline std::string Describe(const Outcome& o) {
  if (o.Failed) return "!" + o.Message + "@" + std::to_string(o.Pos);
  return o.Hex;
}

inline void CheckCases(const Case* cases, size_t count, int slot = 1) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    const Outcome o = Compile(c.text, slot);
    const std::string want = c.expect[0] == '!' ? c.expect : Code(c.expect);
    EXPECT_EQ(Describe(o), want) << c.id << ": " << c.text << "\n" << (o.Failed ? "" : o.Listing);
  }
}

template <size_t N>
void CheckCases(const Case (&cases)[N], int slot = 1) {
  CheckCases(cases, N, slot);
}

}  // namespace compiler_test

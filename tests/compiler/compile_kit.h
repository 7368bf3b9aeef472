// Compiling a formula in a fresh program state, and writing compiled code
// as text, for the compiler's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "compiler/compiler.h"
#include "compiler/disassemble.h"
#include "compiler/pack_text.h"
#include "compiler/real48.h"
#include "state/program_state.h"

namespace compiler_test {

// A program state as start-up leaves it, with its own row 0, which the
// index check reads.
struct Session {
  std::unique_ptr<state::ProgramState> State = std::make_unique<state::ProgramState>();
  state::SampleRow Row0{};
  Session() {
    state::InitTables(*State);
    State->SampleTable[0] = &Row0;
  }
};

// Bytes 1..L of a slot's code as "80 82 00 ...".
inline std::string CodeHex(const uint8_t* code) {
  std::string out;
  char b[4];
  for (int i = 1; i <= code[0]; ++i) {
    std::snprintf(b, sizeof b, i == 1 ? "%02X" : " %02X", code[i]);
    out += b;
  }
  return out;
}

inline std::string RealHex(double v) {
  uint8_t bytes[6];
  EXPECT_TRUE(compiler::EncodeReal48(v, bytes)) << v;
  std::string out = "80";
  char b[4];
  for (uint8_t x : bytes) {
    std::snprintf(b, sizeof b, " %02X", x);
    out += b;
  }
  return out;
}

// Expected code in a short notation: "#2.5" is the literal 2.5, "'AB" the
// literal of the packed text AB, any other word a byte in hexadecimal.
inline std::string Code(const std::string& notation) {
  std::istringstream in(notation);
  std::string word, out;
  while (in >> word) {
    if (!out.empty()) out += ' ';
    if (word[0] == '#')
      out += RealHex(std::stod(word.substr(1)));
    else if (word[0] == '\'')
      out += RealHex(compiler::PackText(word.substr(1)));
    else
      out += word;
  }
  return out;
}

struct Outcome {
  bool Failed;
  std::string Message;
  int Pos;
  std::string Hex;  // the code on success
  std::string Listing;
};

inline Outcome Compile(Session& s, const std::string& text, int slot) {
  s.State->Slots[slot].FormulaText = text;
  compiler::CompileFormula(*s.State, slot);
  const uint8_t* code = s.State->Slots[slot].Code;
  return {s.State->ErrorFlag, s.State->ErrorMessage, s.State->ErrorPos, s.State->ErrorFlag ? "" : CodeHex(code),
          compiler::Disassemble(code)};
}

inline Outcome Compile(const std::string& text, int slot = 1) {
  Session s;
  return Compile(s, text, slot);
}

}  // namespace compiler_test

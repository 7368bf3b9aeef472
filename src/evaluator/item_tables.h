// The value rules of every item byte gathered into tables, so that a
// machine dispatches on the byte with one indexed call, and the reading of
// a literal's 6 bytes.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "evaluator/value_rules.h"

namespace evaluator {

using BinaryRule = double (*)(double, double, Flag&);
using UnaryRule = double (*)(double, Flag&);

template <size_t... items>
constexpr std::array<BinaryRule, 256> MakeBinaryRules(std::index_sequence<items...>) {
  return {&Binary<static_cast<int>(items)>...};
}
template <size_t... items>
constexpr std::array<UnaryRule, 256> MakeUnaryRules(std::index_sequence<items...>) {
  return {&Unary<static_cast<int>(items)>...};
}

template <size_t... items>
constexpr std::array<bool, 256> MakeUnaryIdentities(std::index_sequence<items...>) {
  return {UnaryIsIdentity<static_cast<int>(items)>...};
}

inline constexpr std::array<BinaryRule, 256> BinaryRules = MakeBinaryRules(std::make_index_sequence<256>());
inline constexpr std::array<UnaryRule, 256> UnaryRules = MakeUnaryRules(std::make_index_sequence<256>());
inline constexpr std::array<bool, 256> UnaryIsIdentityRules = MakeUnaryIdentities(std::make_index_sequence<256>());

constexpr int StackSize = 20;
constexpr int LiteralBytes = 6;

// The 6-byte real put straight into the bits of a double: the exponent
// moves from bias 129 to bias 1023 and the 39-bit fraction to the top of
// the 52-bit one. Exact, as every 6-byte real is a double.
inline double LiteralValue(const uint8_t* b) {
  if (b[0] == 0) return 0.0;
  uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= uint64_t{b[1 + i]} << (8 * i);
  fraction &= (uint64_t{1} << 39) - 1;
  const uint64_t sign = uint64_t{b[5]} >> 7;
  const uint64_t exponent = uint64_t{b[0]} - 129 + 1023;
  return std::bit_cast<double>(sign << 63 | exponent << 52 | fraction << 13);
}

// The value an operand item pushes when it does not depend on the row
// (everything but the field items, INDEX and the literal).
inline double ConstantOperand(uint8_t item) {
  switch (item) {
    case compiler::ItemPi: return compiler::Pi48;
    case compiler::ItemSand: return compiler::Sand;
    case compiler::ItemUndecided: return compiler::Undecided;
    default: return compiler::Falsk;  // FALSK and the loop start
  }
}

}  // namespace evaluator

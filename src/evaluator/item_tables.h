// The value rules of every item byte gathered into tables, so that a
// machine dispatches on the byte with one indexed call.
#pragma once
#include <array>
#include <cstdint>
#include <utility>

#include "evaluator/value_rules.h"
#include "state/column_steps.h"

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

inline constexpr std::array<BinaryRule, 256> BinaryRules = MakeBinaryRules(std::make_index_sequence<256>());
inline constexpr std::array<UnaryRule, 256> UnaryRules = MakeUnaryRules(std::make_index_sequence<256>());

constexpr int StackSize = state::StackValues;  // values on the machine's stack

}  // namespace evaluator

// What every item of compiled code does to its operands, one value at a
// time. Both machines use these same functions: Evaluate on one sample,
// EvaluateSamples on a whole column of samples, so that both give the same
// bits. A function that meets an operation without a real result sets
// `bad` and returns some value that is then never used; the sample gives 0.
#pragma once
#include <math.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "compiler/code_items.h"
#include "compiler/real48.h"
#include "evaluator/unpack_text.h"

namespace evaluator {

// One flag per sample: nonzero when the sample has no result. The flag is
// a real, and marking adds 1 to it, so that a column of flags is set with
// the same vector instructions as a column of values.
using Flag = double;

inline void MarkIf(bool noResult, Flag& bad) { bad += noResult ? 1.0 : 0.0; }

constexpr double Ln10 = std::numbers::ln10;

// A computed value as the 6-byte real holds it: beyond the largest real,
// or not finite, it has no result; below the smallest it becomes 0 (and
// -0 becomes 0).
inline double Settle(double r, Flag& bad) {
  const double a = std::fabs(r);
  MarkIf(!(a <= state::Real48Max), bad);
  return a < state::Real48Smallest ? 0.0 : r;
}

// v truncated toward zero; outside the signed 32-bit range it has none.
inline int64_t Trunc32(double v, Flag& bad) {
  const double t = std::trunc(v);
  const bool ok = t >= -2147483648.0 && t <= 2147483647.0;
  MarkIf(!ok, bad);
  return static_cast<int64_t>(ok ? t : 0.0);
}

inline double Truth(bool b) { return b ? compiler::Sand : compiler::Falsk; }

// --- Three-valued logic: SAND is 1, FALSK 0, anything else undecided. ------
inline double LogicalOf(bool isTrue, bool isFalse) {
  const double r = isFalse ? compiler::Falsk : compiler::Undecided;
  return isTrue ? compiler::Sand : r;
}
inline double LogicalAnd(double a, double b) { return LogicalOf(a == 1 && b == 1, a == 0 || b == 0); }
inline double LogicalOr(double a, double b) { return LogicalOf(a == 1 || b == 1, a == 0 && b == 0); }
inline double LogicalXor(double a, double b) {
  return LogicalOf((a == 1 && b == 0) || (a == 0 && b == 1), a == b && (a == 1 || a == 0));
}
inline double LogicalNot(double y) { return LogicalOf(y == 0, y == 1); }

// A ^ B: a fractional exponent goes through Ln and Exp and needs A > 0;
// an integral one multiplies (or divides) |n| times, n within 16 bits.
inline double PowerIntegral(double a, int n, Flag& bad) {
  double r = 1.0;
  if (n > 0)
    for (int k = 0; k < n; ++k) r *= a;
  else
    for (int k = 0; k < -n; ++k) r /= a;
  MarkIf(n < 0 && a == 0, bad);
  return Settle(r, bad);
}
inline double PowerFractional(double a, double b, Flag& bad) {
  MarkIf(!(a > 0), bad);
  return Settle(std::exp(std::log(a) * b), bad);
}
inline bool IsExponentIntegral(double b) { return b == std::trunc(b); }
inline int ExponentOf(double b, Flag& bad) {
  const bool ok = b >= -32768.0 && b <= 32767.0;
  MarkIf(!ok, bad);
  return ok ? static_cast<int>(b) : 0;
}
inline double Power(double a, double b, Flag& bad) {
  if (!IsExponentIntegral(b)) return PowerFractional(a, b, bad);
  return PowerIntegral(a, ExponentOf(b, bad), bad);
}

// The text in A occurs in the text in B.
inline double TextContains(double a, double b) {
  const UnpackedText inner = UnpackText(a);
  const UnpackedText outer = UnpackText(b);
  return Truth(outer.View().find(inner.View()) != std::string_view::npos);
}

// The two-operand item `item` with A the left and B the right operand.
// Items without a rule give A.
template <int item>
inline double Binary(double a, double b, Flag& bad) {
  using namespace compiler;
  if constexpr (item >= ItemAnd && item <= ItemNxor) {
    const auto x = static_cast<int32_t>(Trunc32(a, bad));
    const auto y = static_cast<int32_t>(Trunc32(b, bad));
    if constexpr (item == ItemAnd) return x & y;
    if constexpr (item == ItemNand) return ~(x & y);
    if constexpr (item == ItemOr) return x | y;
    if constexpr (item == ItemNor) return ~(x | y);
    if constexpr (item == ItemXor) return x ^ y;
    if constexpr (item == ItemNxor) return ~(x ^ y);
  } else if constexpr (item == ItemLess) {
    return Truth(a < b);
  } else if constexpr (item == ItemEqual) {
    return Truth(a == b);
  } else if constexpr (item == ItemGreater) {
    return Truth(a > b);
  } else if constexpr (item == ItemLessEqual) {
    return Truth(a <= b);
  } else if constexpr (item == ItemGreaterEqual) {
    return Truth(a >= b);
  } else if constexpr (item == ItemNotEqual) {
    return Truth(a != b);
  } else if constexpr (item == ItemTextStarts) {
    const int64_t first = Trunc32(b, bad);
    return Truth(b <= a && a < static_cast<double>(first + 1));
  } else if constexpr (item == ItemTextContains) {
    return TextContains(a, b);
  } else if constexpr (item == ItemMinus) {
    return Settle(a - b, bad);
  } else if constexpr (item == ItemPlus) {
    return Settle(a + b, bad);
  } else if constexpr (item == ItemTimes) {
    return Settle(a * b, bad);
  } else if constexpr (item == ItemDivide) {
    MarkIf(b == 0, bad);
    return Settle(a / b, bad);
  } else if constexpr (item == ItemDiv || item == ItemMod) {
    const int64_t x = Trunc32(a, bad);
    const int64_t y = Trunc32(b, bad);
    MarkIf(y == 0, bad);
    const int64_t safe = y == 0 ? 1 : y;
    if constexpr (item == ItemMod) return static_cast<double>(x % safe);
    const int64_t q = x / safe;
    MarkIf(q > INT32_MAX, bad);  // only -2147483648 DIV -1
    return static_cast<double>(q);
  } else if constexpr (item == ItemMul) {
    const int64_t product = Trunc32(a, bad) * Trunc32(b, bad);
    return static_cast<int32_t>(static_cast<uint32_t>(product));
  } else if constexpr (item == ItemPower) {
    return Power(a, b, bad);
  } else if constexpr (item == ItemLogicalAnd) {
    return LogicalAnd(a, b);
  } else if constexpr (item == ItemLogicalNand) {
    return LogicalNot(LogicalAnd(a, b));
  } else if constexpr (item == ItemLogicalOr) {
    return LogicalOr(a, b);
  } else if constexpr (item == ItemLogicalNor) {
    return LogicalNot(LogicalOr(a, b));
  } else if constexpr (item == ItemLogicalXor) {
    return LogicalXor(a, b);
  } else if constexpr (item == ItemLogicalNxor) {
    return LogicalNot(LogicalXor(a, b));
  } else {
    (void)b, (void)bad;
    return a;
  }
}

inline double ArcSin(double y, Flag& bad) {
  if (y == 0) return 0;
  if (std::fabs(y) == 1) return y * compiler::Pi48 / 2.0;
  MarkIf(!(std::fabs(y) < 1), bad);
  const double s = std::sqrt(1.0 / (y * y) - 1.0);
  const double r = std::atan(1.0 / s);
  return y < 0 ? -r : r;
}

inline double ArcCos(double y, Flag& bad) {
  if (y == 0) return compiler::Pi48 / 2.0;
  MarkIf(!(std::fabs(y) <= 1), bad);
  const double t = std::atan(std::sqrt(1.0 / (y * y) - 1.0));
  return y > 0 ? t : compiler::Pi48 - t;
}

// The one-operand items that settle their result as the 6-byte real.
template <int item>
constexpr bool UnarySettles = compiler::ItemTable[item].Settles != compiler::Settling::Exact;

// The one-operand item `item` applied to y, before its result is settled.
// The time units and the items without a rule give y unchanged (the end
// of a repetition runs no rule at all).
template <int item>
inline double UnaryValue(double y, Flag& bad) {
  using namespace compiler;
  if constexpr (item == ItemLn) {
    MarkIf(!(y > 0), bad);
    return std::log(y);
  } else if constexpr (item == ItemExp) {
    return std::exp(y);
  } else if constexpr (item == ItemLog) {
    MarkIf(!(y > 0), bad);
    return std::log(y) / Ln10;
  } else if constexpr (item == ItemE10) {
    return std::exp(Ln10 * y);
  } else if constexpr (item == ItemSqr) {
    return y * y;
  } else if constexpr (item == ItemSqrt) {
    MarkIf(!(y >= 0), bad);
    return std::sqrt(y);
  } else if constexpr (item == ItemSin) {
    return std::sin(y);
  } else if constexpr (item == ItemArcSin) {
    return ArcSin(y, bad);
  } else if constexpr (item == ItemCos) {
    return std::cos(y);
  } else if constexpr (item == ItemArcCos) {
    return ArcCos(y, bad);
  } else if constexpr (item == ItemTan) {
    double sine, cosine;
    ::sincos(y, &sine, &cosine);  // the sine and the cosine in one call
    MarkIf(cosine == 0, bad);
    return sine / cosine;
  } else if constexpr (item == ItemArcTan) {
    return std::atan(y);
  } else if constexpr (item == ItemFrac) {
    return y - std::trunc(y);
  } else if constexpr (item == ItemAbs) {
    return std::fabs(y);
  } else if constexpr (item == ItemRound) {
    const double r = std::round(y);  // halves away from zero
    const bool ok = r >= -2147483648.0 && r <= 2147483647.0;
    MarkIf(!ok, bad);
    return ok ? r : 0.0;
  } else if constexpr (item == ItemInt) {
    return std::trunc(y);
  } else if constexpr (item == ItemNot) {
    return ~static_cast<int32_t>(Trunc32(y, bad));
  } else if constexpr (item == ItemNeg) {
    return -y;
  } else if constexpr (item == ItemLogicalNot) {
    return LogicalNot(y);
  } else {
    (void)bad;
    return y;
  }
}

template <int item>
inline double Unary(double y, Flag& bad) {
  const double r = UnaryValue<item>(y, bad);
  if constexpr (UnarySettles<item>) return Settle(r, bad);
  return r;
}

}  // namespace evaluator

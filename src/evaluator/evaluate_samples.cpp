// Running a slot's column program over blocks of Lanes rows. Each step is
// one loop over the block calling the same value rule that Evaluate calls,
// so every row gets the bits Evaluate would give it; a row whose flag is
// set at any step gives 0.
#include <math.h>
#if defined(__x86_64__)
// glibc's header spells C's boolean type, which clang's <stdbool.h> leaves
// undefined in strict C++.
#include <stdbool.h>
#ifndef _Bool
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#endif

#include <array>
#include <utility>

#include "evaluator/column_machine.h"
#include "evaluator/evaluator.h"
#include "evaluator/item_tables.h"

namespace evaluator {

namespace {

using state::ColumnProgram;
using state::ColumnStep;
using state::SampleRow;
using state::StepKind;

// Width: the rows of the block, every lane in use. A step writes its
// result into Column[Target] and reads its operands through Read, which
// points at the columns, or for X at the caller's column of X where one is
// given. Constants: the program's constants as worked out for this run.
struct Block {
  alignas(64) double Column[state::ColumnCount][Lanes];
  alignas(64) Flag Bad[Lanes];
  const double* Read[state::ColumnCount];
  int Width;
  const double* Constants;
};

using ColumnRule = void (*)(Block&, const ColumnStep&);

// An item that calls a library function gets its values first, then the
// settling, which thus runs as vector code; every other item is one loop.
template <int item>
constexpr bool CallsLibrary = compiler::ItemTable[item].Settles == compiler::Settling::AfterLibrary;

template <int item>
[[gnu::always_inline]] inline void UnaryColumn(Block& b, const ColumnStep& s) {
  const int w = b.Width;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Read[s.A];
  Flag* __restrict bad = b.Bad;
  if constexpr (CallsLibrary<item>) {
    for (int i = 0; i < w; ++i) t[i] = UnaryValue<item>(a[i], bad[i]);
    for (int i = 0; i < w; ++i) t[i] = Settle(t[i], bad[i]);
  } else {
    for (int i = 0; i < w; ++i) t[i] = Unary<item>(a[i], bad[i]);
  }
}

// SIN into Target and COS into Second from one library call each row:
// the same bits as the two calls.
[[gnu::always_inline]] inline void SinCosColumn(Block& b, const ColumnStep& s) {
  const int w = b.Width;
  double* __restrict sine = b.Column[s.Target];
  double* __restrict cosine = b.Column[s.Second];
  const double* __restrict a = b.Read[s.A];
  Flag* __restrict bad = b.Bad;
  for (int i = 0; i < w; ++i) {
    double s0, c0;
    ::sincos(a[i], &s0, &c0);
    sine[i] = s0;
    cosine[i] = c0;
  }
  for (int i = 0; i < w; ++i) sine[i] = Settle(sine[i], bad[i]);
  for (int i = 0; i < w; ++i) cosine[i] = Settle(cosine[i], bad[i]);
}

template <int item>
[[gnu::always_inline]] inline void BinaryColumn(Block& b, const ColumnStep& s) {
  const int w = b.Width;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Read[s.A];
  const double* __restrict r = b.Read[s.B];
  Flag* __restrict bad = b.Bad;
  for (int i = 0; i < w; ++i) t[i] = Binary<item>(a[i], r[i], bad[i]);
}

// The power loop of PowerIntegral, run over a group of lanes at a time so
// that the products stay in registers; the lanes after the last whole
// group one by one.
[[gnu::always_inline]] inline void PowerByCountColumn(Block& b, const ColumnStep& s, int n) {
  constexpr int Group = 16;
  const int w = b.Width;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Read[s.A];
  Flag* __restrict bad = b.Bad;
  int g = 0;
  for (; g + Group <= w; g += Group) {
    double r[Group];
    for (int j = 0; j < Group; ++j) r[j] = 1.0;
    if (n > 0) {
      for (int k = 0; k < n; ++k)
        for (int j = 0; j < Group; ++j) r[j] *= a[g + j];
    } else {
      for (int k = 0; k < -n; ++k)
        for (int j = 0; j < Group; ++j) r[j] /= a[g + j];
    }
    for (int j = 0; j < Group; ++j) t[g + j] = r[j];
  }
  for (int i = g; i < w; ++i) {
    double r = 1.0;
    if (n > 0)
      for (int k = 0; k < n; ++k) r *= a[i];
    else
      for (int k = 0; k < -n; ++k) r /= a[i];
    t[i] = r;
  }
  if (n < 0)
    for (int i = 0; i < w; ++i) MarkIf(a[i] == 0, bad[i]);
  for (int i = 0; i < w; ++i) t[i] = Settle(t[i], bad[i]);
}

// A whole exponent that the power loop can run as a fixed count.
bool IsCountExponent(double e) { return IsExponentIntegral(e) && e >= -32768.0 && e <= 32767.0; }

template <int item>
[[gnu::always_inline]] inline void ConstRightColumn(Block& b, const ColumnStep& s) {
  const double right = b.Constants[s.B];
  if constexpr (item == compiler::ItemPower) {
    if (IsCountExponent(right)) return PowerByCountColumn(b, s, static_cast<int>(right));
  }
  const int w = b.Width;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Read[s.A];
  Flag* __restrict bad = b.Bad;
  for (int i = 0; i < w; ++i) t[i] = Binary<item>(a[i], right, bad[i]);
}

template <int item>
[[gnu::always_inline]] inline void ConstLeftColumn(Block& b, const ColumnStep& s) {
  const int w = b.Width;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict r = b.Read[s.B];
  Flag* __restrict bad = b.Bad;
  const double left = b.Constants[s.A];
  for (int i = 0; i < w; ++i) t[i] = Binary<item>(left, r[i], bad[i]);
}

// Copies the fields that the program reads into their columns, from rows
// first .. first + Width - 1 of the table; xs, where not null, is their X
// as one column, read in place. A row outside the table or not reserved
// reads as zeros and has no result; where every row is there (as in a
// plot), each field is copied in one plain loop.
[[gnu::always_inline]] inline void LoadFields(const ColumnProgram& program, const state::ProgramState& state, int first,
                                              const double* xs, Block& b) {
  const int w = b.Width;
  Flag* __restrict bad = b.Bad;
  const SampleRow* const* __restrict table = state.SampleTable;
  uint64_t missing = first < 0 || first + w > state::SampleRows;
  if (missing == 0)
    for (int i = 0; i < w; ++i) missing += table[first + i] == nullptr;  // counted without a branch: vector code
  static constexpr SampleRow ZeroRow{};
  const SampleRow* own[Lanes];
  const SampleRow* const* __restrict rows = table + first;
  if (missing == 0) {
    for (int i = 0; i < w; ++i) bad[i] = 0;
  } else {
    for (int i = 0; i < w; ++i) {
      const int row = first + i;
      const SampleRow* r = row >= 0 && row < state::SampleRows ? table[row] : nullptr;
      own[i] = r != nullptr ? r : &ZeroRow;
      bad[i] = r != nullptr ? 0.0 : 1.0;
    }
    rows = own;
  }
  for (int k = 0; k < program.FieldCount; ++k) {
    const int f = program.Fields[k];
    const int c = state::FieldColumn0 + f;
    if (f == state::FieldX && xs != nullptr) {
      b.Read[c] = xs;
      continue;
    }
    double* __restrict v = b.Column[c];
    for (int i = 0; i < w; ++i) v[i] = rows[i]->Field[f];
    b.Read[c] = v;
  }
}

// out[i] := the result of lane i, or 0 where the lane has none. The result
// is settled as Evaluate settles it (a field's value, or one that an item
// without a rule passed on, may not be yet; settling twice changes nothing).
[[gnu::always_inline]] inline void StoreResults(const ColumnProgram& program, const Block& b, double* __restrict out) {
  const int w = b.Width;
  const Flag* __restrict bad = b.Bad;
  if (program.ResultIsConstant) {
    const double c = b.Constants[program.Result];
    for (int i = 0; i < w; ++i) out[i] = bad[i] != 0 ? 0.0 : c;
    return;
  }
  const double* __restrict top = b.Read[program.Result];
  for (int i = 0; i < w; ++i) {
    Flag rowBad = bad[i];
    const double r = Settle(top[i], rowBad);
    out[i] = rowBad != 0 ? 0.0 : r;
  }
}

// The loops above in two builds: for every x86-64 processor, and for
// those with AVX2, where the same operations run on four lanes at once
// (the results are the same; no operation is fused).
using FieldLoader = void (*)(const ColumnProgram&, const state::ProgramState&, int, const double*, Block&);
using ResultStorer = void (*)(const ColumnProgram&, const Block&, double*);

struct Kernels {
  std::array<ColumnRule, 256> Unary, Binary, ConstRight, ConstLeft;
  ColumnRule SinCos;
  FieldLoader Load;
  ResultStorer Store;
};

template <int item>
void UnaryNarrow(Block& b, const ColumnStep& s) {
  UnaryColumn<item>(b, s);
}
template <int item>
void BinaryNarrow(Block& b, const ColumnStep& s) {
  BinaryColumn<item>(b, s);
}
template <int item>
void ConstRightNarrow(Block& b, const ColumnStep& s) {
  ConstRightColumn<item>(b, s);
}
template <int item>
void ConstLeftNarrow(Block& b, const ColumnStep& s) {
  ConstLeftColumn<item>(b, s);
}
void SinCosNarrow(Block& b, const ColumnStep& s) { SinCosColumn(b, s); }
void LoadNarrow(const ColumnProgram& p, const state::ProgramState& state, int first, const double* xs, Block& b) {
  LoadFields(p, state, first, xs, b);
}
void StoreNarrow(const ColumnProgram& p, const Block& b, double* out) { StoreResults(p, b, out); }

template <size_t... items>
constexpr Kernels MakeNarrowKernels(std::index_sequence<items...>) {
  return {{&UnaryNarrow<int(items)>...},
          {&BinaryNarrow<int(items)>...},
          {&ConstRightNarrow<int(items)>...},
          {&ConstLeftNarrow<int(items)>...},
          &SinCosNarrow,
          &LoadNarrow,
          &StoreNarrow};
}
constexpr Kernels NarrowKernels = MakeNarrowKernels(std::make_index_sequence<256>());

#if defined(__x86_64__)
template <int item>
[[gnu::target("avx2")]] void UnaryWide(Block& b, const ColumnStep& s) {
  UnaryColumn<item>(b, s);
}
template <int item>
[[gnu::target("avx2")]] void BinaryWide(Block& b, const ColumnStep& s) {
  BinaryColumn<item>(b, s);
}
template <int item>
[[gnu::target("avx2")]] void ConstRightWide(Block& b, const ColumnStep& s) {
  ConstRightColumn<item>(b, s);
}
template <int item>
[[gnu::target("avx2")]] void ConstLeftWide(Block& b, const ColumnStep& s) {
  ConstLeftColumn<item>(b, s);
}
[[gnu::target("avx2")]] void SinCosWide(Block& b, const ColumnStep& s) { SinCosColumn(b, s); }
[[gnu::target("avx2")]] void LoadWide(const ColumnProgram& p, const state::ProgramState& state, int first,
                                      const double* xs, Block& b) {
  LoadFields(p, state, first, xs, b);
}
[[gnu::target("avx2")]] void StoreWide(const ColumnProgram& p, const Block& b, double* out) { StoreResults(p, b, out); }

template <size_t... items>
constexpr Kernels MakeWideKernels(std::index_sequence<items...>) {
  return {{&UnaryWide<int(items)>...},
          {&BinaryWide<int(items)>...},
          {&ConstRightWide<int(items)>...},
          {&ConstLeftWide<int(items)>...},
          &SinCosWide,
          &LoadWide,
          &StoreWide};
}
constexpr Kernels WideKernels = MakeWideKernels(std::make_index_sequence<256>());

#else
constexpr Kernels WideKernels = NarrowKernels;
#endif

void RunStep(const Kernels& k, Block& b, const ColumnStep& s) {
  switch (s.Kind) {
    case StepKind::Unary: return k.Unary[s.Item](b, s);
    case StepKind::Binary: return k.Binary[s.Item](b, s);
    case StepKind::ConstRight: return k.ConstRight[s.Item](b, s);
    case StepKind::ConstLeft: return k.ConstLeft[s.Item](b, s);
    case StepKind::SinCos: return k.SinCos(b, s);
  }
}

// The program's constants for this run: its literals and fixed values,
// INDEX as row 0 holds it now, and the results of its constant steps.
// False when one of them has no result, and so no sample has.
bool WorkOutConstants(const state::ProgramState& state, const ColumnProgram& p, double* constants) {
  for (int k = 0; k < p.ConstantCount; ++k) constants[k] = p.Constants[k];
  if (p.IndexConstant >= 0) {
    if (state.SampleTable[0] == nullptr) return false;
    constants[p.IndexConstant] = state.SampleTable[0]->Field[0];
  }
  Flag bad = 0;
  for (int k = 0; k < p.ConstantStepCount; ++k) {
    const state::ConstantStep& s = p.ConstantSteps[k];
    constants[s.Target] = s.Binary ? BinaryRules[s.Item](constants[s.A], constants[s.B], bad)
                                   : UnaryRules[s.Item](constants[s.A], bad);
  }
  if (p.ResultIsConstant) constants[p.Result] = Settle(constants[p.Result], bad);
  return bad == 0;
}

}  // namespace

LoopBuild LoopBuildOfThisProcessor() {
#if defined(__x86_64__)
  // Read from what the C library found at start; __builtin_cpu_supports
  // would link a constructor that asks the processor again in every
  // process, a slow instruction in a virtual machine.
  static const bool wide = CPU_FEATURE_ACTIVE(AVX2);
  return wide ? LoopBuild::Wide : LoopBuild::Narrow;
#else
  return LoopBuild::Narrow;
#endif
}

void EvaluateSamplesWith(LoopBuild build, const state::ProgramState& state, int slot, int first, int last,
                         const double* xs, double* out) {
  if (last < first) return;
  const int total = last - first + 1;
  double constants[state::ProgramItems];
  const ColumnProgram* program = slot >= 1 && slot <= state::SlotCount ? &state.Slots[slot].Program : nullptr;
  if (program == nullptr || program->NoResult || !WorkOutConstants(state, *program, constants)) {
    for (int i = 0; i < total; ++i) out[i] = 0;
    return;
  }
  // The wide loops only where the processor runs them.
  const bool wide = build == LoopBuild::Wide && LoopBuildOfThisProcessor() == LoopBuild::Wide;
  const Kernels& kernels = wide ? WideKernels : NarrowKernels;
  Block block;
  for (int c = 0; c < state::ValueColumns; ++c) block.Read[c] = block.Column[c];
  block.Constants = constants;
  for (int done = 0; done < total; done += Lanes) {
    block.Width = total - done < Lanes ? total - done : Lanes;
    kernels.Load(*program, state, first + done, xs != nullptr ? xs + done : nullptr, block);
    for (int k = 0; k < program->StepCount; ++k) RunStep(kernels, block, program->Steps[k]);
    kernels.Store(*program, block, out + done);
  }
}

void EvaluateSamples(const state::ProgramState& state, int slot, int first, int last, double* out) {
  EvaluateSamplesWith(LoopBuildOfThisProcessor(), state, slot, first, last, nullptr, out);
}

void EvaluateSamplesAt(const state::ProgramState& state, int slot, int first, int last, const double* xs, double* out) {
  EvaluateSamplesWith(LoopBuildOfThisProcessor(), state, slot, first, last, xs, out);
}

}  // namespace evaluator

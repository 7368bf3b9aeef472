// Running column steps over blocks of Lanes rows. Each step is one loop
// over the block calling the same value rule that Evaluate calls, so every
// row gets the bits Evaluate would give it; a row whose flag is set at any
// step gives 0.
#include <cstring>

#include "evaluator/column_machine.h"
#include "evaluator/evaluator.h"

namespace evaluator {

namespace {

using state::SampleRow;

// Width: the lanes in use, the rows of the block rounded up to a multiple
// of LaneGroup (the lanes past the rows repeat the block's first row).
struct Block {
  alignas(64) double Column[Columns][Lanes];
  alignas(64) Flag Bad[Lanes];
  int Width;
};

constexpr int LaneGroup = 16;

using ColumnRule = void (*)(Block&, const Step&);

// An item that calls a library function gets its values first, then the
// settling, which thus runs as vector code; every other item is one loop.
template <int item>
constexpr bool CallsLibrary = UnarySettles<item> && (item < compiler::ItemSqr || item > compiler::ItemSqrt) &&
                              item != compiler::ItemFrac && item != compiler::ItemAbs &&
                              item != compiler::ItemRound && item != compiler::ItemInt && item != compiler::ItemNeg;

template <int item>
[[gnu::always_inline]] inline void UnaryColumn(Block& b, const Step& s) {
  const int w = b.Width;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Column[s.A];
  Flag* __restrict bad = b.Bad;
  if constexpr (CallsLibrary<item>) {
    for (int i = 0; i < w; ++i) t[i] = UnaryValue<item>(a[i], bad[i]);
    for (int i = 0; i < w; ++i) t[i] = Settle(t[i], bad[i]);
  } else {
    for (int i = 0; i < w; ++i) t[i] = Unary<item>(a[i], bad[i]);
  }
}

template <int item>
[[gnu::always_inline]] inline void BinaryColumn(Block& b, const Step& s) {
  const int w = b.Width;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Column[s.A];
  const double* __restrict r = b.Column[s.B];
  Flag* __restrict bad = b.Bad;
  for (int i = 0; i < w; ++i) t[i] = Binary<item>(a[i], r[i], bad[i]);
}

template <int item>
[[gnu::always_inline]] inline void BinaryConstRightColumn(Block& b, const Step& s) {
  const int w = b.Width;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Column[s.A];
  Flag* __restrict bad = b.Bad;
  const double right = s.Constant;
  for (int i = 0; i < w; ++i) t[i] = Binary<item>(a[i], right, bad[i]);
}

template <int item>
[[gnu::always_inline]] inline void BinaryConstLeftColumn(Block& b, const Step& s) {
  const int w = b.Width;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict r = b.Column[s.B];
  Flag* __restrict bad = b.Bad;
  const double left = s.Constant;
  for (int i = 0; i < w; ++i) t[i] = Binary<item>(left, r[i], bad[i]);
}

// The power loop of PowerIntegral, run over a group of lanes at a time so
// that the products stay in registers.
[[gnu::always_inline]] inline void PowerByCountColumn(Block& b, const Step& s) {
  const int w = b.Width;
  constexpr int Group = LaneGroup;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Column[s.A];
  Flag* __restrict bad = b.Bad;
  const int n = s.Count;
  for (int g = 0; g < w; g += Group) {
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
  if (n < 0)
    for (int i = 0; i < w; ++i) MarkIf(a[i] == 0, bad[i]);
  for (int i = 0; i < w; ++i) t[i] = Settle(t[i], bad[i]);
}

// Reads the fields that the program uses into their columns. A null row
// reads as a row of zeros and has no result.
[[gnu::always_inline]] inline void LoadFields(const ColumnProgram& program,
                                              const SampleRow* const* __restrict rows, Block& b) {
  const int w = b.Width;
  static constexpr SampleRow ZeroRow{};
  Flag* __restrict bad = b.Bad;
  for (int i = 0; i < w; ++i) bad[i] = rows[i] != nullptr ? 0.0 : 1.0;
  for (int k = 0; k < program.FieldCount; ++k) {
    const int f = program.Fields[k];
    double* __restrict v = b.Column[FieldColumn0 + f];
    for (int i = 0; i < w; ++i) v[i] = (rows[i] != nullptr ? rows[i] : &ZeroRow)->Field[f];
  }
}

// out[i] := the result of lane i, or 0 where the lane has none.
[[gnu::always_inline]] inline void StoreResults(const ColumnProgram& program, const Block& b,
                                                double* __restrict out) {
  const int w = b.Width;
  const Flag* __restrict bad = b.Bad;
  if (program.ResultIsConstant) {
    const double c = program.ResultConstant;
    for (int i = 0; i < w; ++i) out[i] = bad[i] != 0 ? 0.0 : c;
    return;
  }
  const double* __restrict top = b.Column[program.ResultColumn];
  if (program.ResultSettled) {
    for (int i = 0; i < w; ++i) {
      const double v = top[i];
      out[i] = bad[i] != 0 ? 0.0 : v;
    }
    return;
  }
  for (int i = 0; i < w; ++i) {
    Flag rowBad = bad[i];
    const double r = Settle(top[i], rowBad);
    out[i] = rowBad != 0 ? 0.0 : r;
  }
}

// The loops above in two builds: for every x86-64 processor, and for
// those with AVX2, where the same operations run on four lanes at once
// (the results are the same; no operation is fused).
using FieldLoader = void (*)(const ColumnProgram&, const SampleRow* const*, Block&);
using ResultStorer = void (*)(const ColumnProgram&, const Block&, double*);

struct Kernels {
  std::array<ColumnRule, 256> Unary, Binary, ConstRight, ConstLeft;
  ColumnRule Power;
  FieldLoader Load;
  ResultStorer Store;
};

template <int item> void UnaryNarrow(Block& b, const Step& s) { UnaryColumn<item>(b, s); }
template <int item> void BinaryNarrow(Block& b, const Step& s) { BinaryColumn<item>(b, s); }
template <int item> void ConstRightNarrow(Block& b, const Step& s) { BinaryConstRightColumn<item>(b, s); }
template <int item> void ConstLeftNarrow(Block& b, const Step& s) { BinaryConstLeftColumn<item>(b, s); }
void PowerNarrow(Block& b, const Step& s) { PowerByCountColumn(b, s); }
void LoadNarrow(const ColumnProgram& p, const SampleRow* const* rows, Block& b) { LoadFields(p, rows, b); }
void StoreNarrow(const ColumnProgram& p, const Block& b, double* out) { StoreResults(p, b, out); }

template <size_t... items>
constexpr Kernels MakeNarrowKernels(std::index_sequence<items...>) {
  return {{&UnaryNarrow<int(items)>...}, {&BinaryNarrow<int(items)>...}, {&ConstRightNarrow<int(items)>...},
          {&ConstLeftNarrow<int(items)>...}, &PowerNarrow, &LoadNarrow, &StoreNarrow};
}
constexpr Kernels NarrowKernels = MakeNarrowKernels(std::make_index_sequence<256>());

#if defined(__x86_64__)
template <int item> [[gnu::target("avx2")]] void UnaryWide(Block& b, const Step& s) { UnaryColumn<item>(b, s); }
template <int item> [[gnu::target("avx2")]] void BinaryWide(Block& b, const Step& s) { BinaryColumn<item>(b, s); }
template <int item> [[gnu::target("avx2")]] void ConstRightWide(Block& b, const Step& s) {
  BinaryConstRightColumn<item>(b, s);
}
template <int item> [[gnu::target("avx2")]] void ConstLeftWide(Block& b, const Step& s) {
  BinaryConstLeftColumn<item>(b, s);
}
[[gnu::target("avx2")]] void PowerWide(Block& b, const Step& s) { PowerByCountColumn(b, s); }
[[gnu::target("avx2")]] void LoadWide(const ColumnProgram& p, const SampleRow* const* rows, Block& b) {
  LoadFields(p, rows, b);
}
[[gnu::target("avx2")]] void StoreWide(const ColumnProgram& p, const Block& b, double* out) { StoreResults(p, b, out); }

template <size_t... items>
constexpr Kernels MakeWideKernels(std::index_sequence<items...>) {
  return {{&UnaryWide<int(items)>...}, {&BinaryWide<int(items)>...}, {&ConstRightWide<int(items)>...},
          {&ConstLeftWide<int(items)>...}, &PowerWide, &LoadWide, &StoreWide};
}
constexpr Kernels WideKernels = MakeWideKernels(std::make_index_sequence<256>());

#else
constexpr Kernels WideKernels = NarrowKernels;
#endif

void RunStep(const Kernels& k, Block& b, const Step& s) {
  switch (s.Kind) {
    case StepKind::Unary: return k.Unary[s.Item](b, s);
    case StepKind::Binary: return k.Binary[s.Item](b, s);
    case StepKind::BinaryConstRight: return k.ConstRight[s.Item](b, s);
    case StepKind::BinaryConstLeft: return k.ConstLeft[s.Item](b, s);
    case StepKind::PowerByCount: return k.Power(b, s);
  }
}

// The rows of lanes 0..Lanes-1 of a block: rows first .. first + count - 1,
// then the block's first row again. A row outside the table, or not reserved, is null.
void ListRows(const state::ProgramState& state, int first, int count, const SampleRow** rows) {
  for (int i = 0; i < Lanes; ++i) {
    const int row = first + (i < count ? i : 0);
    rows[i] = row >= 0 && row < state::SampleRows ? state.SampleTable[row] : nullptr;
  }
}

void RunBlock(const state::ProgramState& state, const ColumnProgram& program, const Kernels& kernels, int first,
              int count, Block& b, double* out) {
  const SampleRow* own[Lanes];
  b.Width = (count + LaneGroup - 1) / LaneGroup * LaneGroup;
  const bool whole = count == Lanes && first >= 0 && first + Lanes <= state::SampleRows;
  if (!whole) ListRows(state, first, count, own);
  kernels.Load(program, whole ? &state.SampleTable[first] : own, b);
  for (int k = 0; k < program.StepCount; ++k) RunStep(kernels, b, program.Steps[k]);
  if (count == b.Width) {
    kernels.Store(program, b, out);
    return;
  }
  alignas(64) double result[Lanes];
  kernels.Store(program, b, result);
  std::memcpy(out, result, sizeof(double) * count);
}

}  // namespace

LoopBuild LoopBuildOfThisProcessor() {
#if defined(__x86_64__)
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide ? LoopBuild::Wide : LoopBuild::Narrow;
#else
  return LoopBuild::Narrow;
#endif
}

void EvaluateSamplesWith(LoopBuild build, const state::ProgramState& state, int slot, int first, int last,
                         double* out) {
  if (last < first) return;
  const int total = last - first + 1;
  if (slot < 1 || slot > state::SlotCount) {
    for (int i = 0; i < total; ++i) out[i] = 0;
    return;
  }
  ColumnProgram program;
  ReadProgram(state, state.Slots[slot].Code, program);
  if (program.NoResult) {
    for (int i = 0; i < total; ++i) out[i] = 0;
    return;
  }
  // The wide loops only where the processor runs them.
  const bool wide = build == LoopBuild::Wide && LoopBuildOfThisProcessor() == LoopBuild::Wide;
  const Kernels& kernels = wide ? WideKernels : NarrowKernels;
  Block block;
  for (int done = 0; done < total; done += Lanes) {
    const int count = total - done < Lanes ? total - done : Lanes;
    RunBlock(state, program, kernels, first + done, count, block, out + done);
  }
}

void EvaluateSamples(const state::ProgramState& state, int slot, int first, int last, double* out) {
  EvaluateSamplesWith(LoopBuildOfThisProcessor(), state, slot, first, last, out);
}

}  // namespace evaluator

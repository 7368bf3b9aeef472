// Running column steps over blocks of Lanes rows. Each step is one loop
// over the block calling the same value rule that Evaluate calls, so every
// row gets the bits Evaluate would give it; a row whose flag is set at any
// step gives 0.
#include <cstring>

#include "evaluator/column_machine.h"
#include "evaluator/evaluator.h"

namespace evaluator {

namespace {

using control::SampleRow;

struct Block {
  alignas(64) double Column[Columns][Lanes];
  alignas(64) Flag Bad[Lanes];
  const SampleRow* Rows[Lanes];
};

using ColumnRule = void (*)(Block&, const Step&);

// The value first, for every lane (for most items a call of the library
// function), then the settling, which runs as vector code.
template <int item>
void UnaryColumn(Block& b, const Step& s) {
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Column[s.A];
  Flag* __restrict bad = b.Bad;
  for (int i = 0; i < Lanes; ++i) t[i] = UnaryValue<item>(a[i], bad[i]);
  if constexpr (UnarySettles<item>)
    for (int i = 0; i < Lanes; ++i) t[i] = Settle(t[i], bad[i]);
}

template <int item>
void BinaryColumn(Block& b, const Step& s) {
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Column[s.A];
  const double* __restrict r = b.Column[s.B];
  Flag* __restrict bad = b.Bad;
  for (int i = 0; i < Lanes; ++i) t[i] = Binary<item>(a[i], r[i], bad[i]);
}

template <int item>
void BinaryConstRightColumn(Block& b, const Step& s) {
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Column[s.A];
  Flag* __restrict bad = b.Bad;
  const double right = s.Constant;
  for (int i = 0; i < Lanes; ++i) t[i] = Binary<item>(a[i], right, bad[i]);
}

template <int item>
void BinaryConstLeftColumn(Block& b, const Step& s) {
  double* __restrict t = b.Column[s.Target];
  const double* __restrict r = b.Column[s.B];
  Flag* __restrict bad = b.Bad;
  const double left = s.Constant;
  for (int i = 0; i < Lanes; ++i) t[i] = Binary<item>(left, r[i], bad[i]);
}

template <template <int> class Make, size_t... items>
constexpr std::array<ColumnRule, 256> MakeColumnRules(std::index_sequence<items...>) {
  return {Make<static_cast<int>(items)>::Rule...};
}
template <int item> struct UnaryOf { static constexpr ColumnRule Rule = &UnaryColumn<item>; };
template <int item> struct BinaryOf { static constexpr ColumnRule Rule = &BinaryColumn<item>; };
template <int item> struct ConstRightOf { static constexpr ColumnRule Rule = &BinaryConstRightColumn<item>; };
template <int item> struct ConstLeftOf { static constexpr ColumnRule Rule = &BinaryConstLeftColumn<item>; };

constexpr auto Items = std::make_index_sequence<256>();
constexpr std::array<ColumnRule, 256> UnaryColumns = MakeColumnRules<UnaryOf>(Items);
constexpr std::array<ColumnRule, 256> BinaryColumns = MakeColumnRules<BinaryOf>(Items);
constexpr std::array<ColumnRule, 256> ConstRightColumns = MakeColumnRules<ConstRightOf>(Items);
constexpr std::array<ColumnRule, 256> ConstLeftColumns = MakeColumnRules<ConstLeftOf>(Items);

// The power loop of PowerIntegral, run over a group of lanes at a time so
// that the products stay in registers.
void PowerByCountColumn(Block& b, const Step& s) {
  constexpr int Group = 8;
  double* __restrict t = b.Column[s.Target];
  const double* __restrict a = b.Column[s.A];
  Flag* __restrict bad = b.Bad;
  const int n = s.Count;
  for (int g = 0; g < Lanes; g += Group) {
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
    for (int i = 0; i < Lanes; ++i) MarkIf(a[i] == 0, bad[i]);
  for (int i = 0; i < Lanes; ++i) t[i] = Settle(t[i], bad[i]);
}

void RunStep(Block& b, const Step& s) {
  switch (s.Kind) {
    case StepKind::Unary: return UnaryColumns[s.Item](b, s);
    case StepKind::Binary: return BinaryColumns[s.Item](b, s);
    case StepKind::BinaryConstRight: return ConstRightColumns[s.Item](b, s);
    case StepKind::BinaryConstLeft: return ConstLeftColumns[s.Item](b, s);
    case StepKind::PowerByCount: return PowerByCountColumn(b, s);
  }
}

// Rows first .. first + count - 1 into the block, and the fields that the
// program reads into their columns. A row outside the table, or not
// reserved, reads a row of zeros and has no result. The lanes past count
// repeat the block's first row, so that every step runs over full blocks.
void LoadRows(const control::ProgramState& state, const ColumnProgram& program, int first, int count, Block& b) {
  static constexpr SampleRow ZeroRow{};
  const int f0 = program.FieldCount > 0 ? program.Fields[0] : 0;
  double* __restrict v0 = b.Column[FieldColumn0 + f0];
  if (count == Lanes && first >= 0 && first + Lanes <= control::SampleRows) {
    const SampleRow* const* table = &state.SampleTable[first];
    for (int i = 0; i < Lanes; ++i) {
      const SampleRow* p = table[i];
      const SampleRow* q = p != nullptr ? p : &ZeroRow;
      b.Bad[i] = p != nullptr ? 0.0 : 1.0;
      b.Rows[i] = q;
      v0[i] = q->Field[f0];
    }
  } else {
    for (int i = 0; i < Lanes; ++i) {
      const int row = first + (i < count ? i : 0);
      const SampleRow* p = row >= 0 && row < control::SampleRows ? state.SampleTable[row] : nullptr;
      const SampleRow* q = p != nullptr ? p : &ZeroRow;
      b.Bad[i] = p != nullptr ? 0.0 : 1.0;
      b.Rows[i] = q;
      v0[i] = q->Field[f0];
    }
  }
  for (int k = 1; k < program.FieldCount; ++k) {
    const int f = program.Fields[k];
    double* __restrict v = b.Column[FieldColumn0 + f];
    for (int i = 0; i < Lanes; ++i) v[i] = b.Rows[i]->Field[f];
  }
}

void RunBlock(const control::ProgramState& state, const ColumnProgram& program, int first, int count, Block& b,
              double* out) {
  LoadRows(state, program, first, count, b);
  for (int k = 0; k < program.StepCount; ++k) RunStep(b, program.Steps[k]);
  alignas(64) double result[Lanes];
  double* to = count == Lanes ? out : result;
  const Flag* bad = b.Bad;
  if (program.ResultIsConstant) {
    const double c = program.ResultConstant;
    for (int i = 0; i < Lanes; ++i) to[i] = bad[i] != 0 ? 0.0 : c;
  } else if (program.ResultSettled) {
    const double* top = b.Column[program.ResultColumn];
    for (int i = 0; i < Lanes; ++i) to[i] = bad[i] != 0 ? 0.0 : top[i];
  } else {
    const double* top = b.Column[program.ResultColumn];
    for (int i = 0; i < Lanes; ++i) {
      Flag rowBad = bad[i];
      const double r = Settle(top[i], rowBad);
      to[i] = rowBad != 0 ? 0.0 : r;
    }
  }
  if (to == result) std::memcpy(out, result, sizeof(double) * count);
}

}  // namespace

void EvaluateSamples(const control::ProgramState& state, int slot, int first, int last, double* out) {
  if (last < first) return;
  const int total = last - first + 1;
  if (slot < 1 || slot > control::SlotCount) {
    for (int i = 0; i < total; ++i) out[i] = 0;
    return;
  }
  ColumnProgram program;
  ReadProgram(state, state.Slots[slot].Code, program);
  if (program.NoResult) {
    for (int i = 0; i < total; ++i) out[i] = 0;
    return;
  }
  Block block;
  for (int done = 0; done < total; done += Lanes) {
    const int count = total - done < Lanes ? total - done : Lanes;
    RunBlock(state, program, first + done, count, block, out + done);
  }
}

}  // namespace evaluator

// Running column steps over blocks of Lanes rows. Each step is one loop
// over the block calling the same value rule that Evaluate calls, so every
// row gets the bits Evaluate would give it; a row whose flag is set at any
// step gives 0.
#include "evaluator/column_machine.h"
#include "evaluator/evaluator.h"

namespace evaluator {

namespace {

using control::SampleRow;

struct Block {
  alignas(64) double Column[StackSize + 1][Lanes];
  alignas(64) Flag Bad[Lanes];
  const SampleRow* Rows[Lanes];
};

using ColumnRule = void (*)(Block&, const Step&);

template <int item>
void UnaryColumn(Block& b, const Step& s) {
  double* __restrict y = b.Column[s.Target];
  Flag* __restrict bad = b.Bad;
  for (int i = 0; i < Lanes; ++i) y[i] = Unary<item>(y[i], bad[i]);
}

template <int item>
void BinaryColumn(Block& b, const Step& s) {
  double* __restrict a = b.Column[s.Target];
  const double* __restrict r = b.Column[s.Target + 1];
  Flag* __restrict bad = b.Bad;
  for (int i = 0; i < Lanes; ++i) a[i] = Binary<item>(a[i], r[i], bad[i]);
}

template <int item>
void BinaryConstRightColumn(Block& b, const Step& s) {
  double* __restrict a = b.Column[s.Target];
  Flag* __restrict bad = b.Bad;
  const double right = s.Constant;
  for (int i = 0; i < Lanes; ++i) a[i] = Binary<item>(a[i], right, bad[i]);
}

template <int item>
void BinaryConstLeftColumn(Block& b, const Step& s) {
  double* __restrict a = b.Column[s.Target];
  const double* __restrict r = b.Column[s.Target + 1];
  Flag* __restrict bad = b.Bad;
  const double left = s.Constant;
  for (int i = 0; i < Lanes; ++i) a[i] = Binary<item>(left, r[i], bad[i]);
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

// The power loop of PowerIntegral, run over the block one factor at a time.
void PowerByCountColumn(Block& b, const Step& s) {
  double* __restrict a = b.Column[s.Target];
  Flag* __restrict bad = b.Bad;
  alignas(64) double r[Lanes];
  for (int i = 0; i < Lanes; ++i) r[i] = 1.0;
  if (s.Count > 0) {
    for (int k = 0; k < s.Count; ++k)
      for (int i = 0; i < Lanes; ++i) r[i] *= a[i];
  } else if (s.Count < 0) {
    for (int k = 0; k < -s.Count; ++k)
      for (int i = 0; i < Lanes; ++i) r[i] /= a[i];
    for (int i = 0; i < Lanes; ++i) bad[i] |= a[i] == 0;
  }
  for (int i = 0; i < Lanes; ++i) a[i] = Settle(r[i], bad[i]);
}

void GatherColumn(Block& b, const Step& s) {
  double* __restrict v = b.Column[s.Target];
  for (int i = 0; i < Lanes; ++i) v[i] = b.Rows[i]->Field[s.Item];
}

void RunStep(Block& b, const Step& s) {
  switch (s.Kind) {
    case StepKind::Gather: return GatherColumn(b, s);
    case StepKind::Unary: return UnaryColumns[s.Item](b, s);
    case StepKind::Binary: return BinaryColumns[s.Item](b, s);
    case StepKind::BinaryConstRight: return ConstRightColumns[s.Item](b, s);
    case StepKind::BinaryConstLeft: return ConstLeftColumns[s.Item](b, s);
    case StepKind::PowerByCount: return PowerByCountColumn(b, s);
  }
}

// Rows first .. first + count - 1 into the block; a row outside the table,
// or not reserved, reads a row of zeros and has no result. The lanes past
// count repeat the block's first row, so every step runs over full blocks.
void LoadRows(const control::ProgramState& state, int first, int count, Block& b) {
  static constexpr SampleRow ZeroRow{};
  for (int i = 0; i < Lanes; ++i) {
    const int row = first + (i < count ? i : 0);
    const SampleRow* p = row >= 0 && row < control::SampleRows ? state.SampleTable[row] : nullptr;
    b.Bad[i] = p == nullptr;
    b.Rows[i] = p == nullptr ? &ZeroRow : p;
  }
}

void RunBlock(const control::ProgramState& state, const ColumnProgram& program, int first, int count, Block& b,
              double* out) {
  LoadRows(state, first, count, b);
  for (int k = 0; k < program.StepCount; ++k) RunStep(b, program.Steps[k]);
  const double* top = b.Column[program.Top];
  for (int i = 0; i < count; ++i) {
    Flag bad = b.Bad[i];
    const double r = program.TopIsConstant ? program.TopConstant : Settle(top[i], bad);
    out[i] = bad ? 0 : r;
  }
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

// Axes with simple numbers: a step of 1, 2 or 5 times a power of ten, a
// lower end that is a whole multiple of the step, at most 10 divisions.
#pragma once
#include <cstdint>

namespace plotting {

constexpr uint8_t AxisDivisions = 10;

// Rounds lo down and hi up to an axis of n steps from a multiple of the
// step: afterwards lo = k * m * 10^E and hi = lo + n * m * 10^E, with m 1, 2,
// 5 or 10. Ends with hi <= lo are first widened as equal Y ends are.
void NiceAxis(double& lo, double& hi, uint8_t n);

// The X axis: rounded, then trimmed from the top while the axis still
// ends within one per cent of the data's largest X plus a step. Returns the
// division count; `step` is the rounded axis' span / 10, kept by trimming.
uint8_t ChooseXAxis(double& lo, double& hi, double& step);

// The Y axis: equal ends widened, rounded, then trimmed from the top as
// long as it still reaches the largest value. Returns the division count.
uint8_t ChooseYAxis(double& lo, double& hi, double& step);

}  // namespace plotting

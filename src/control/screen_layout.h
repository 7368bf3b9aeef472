// Where the entry cycle writes on the text screen, as the main loop and the
// range entry share it: the formula windows stand three to a screen, seven
// rows apart; left of each window its label, and below the label the
// compiler's message or the two ends of the range. The command line holds
// its formulas and range ends to the sizes of the window and the fields.
#pragma once

namespace control {

constexpr int LabelColumn = 2;    // labels, messages and prompts start here
constexpr int FormulaWidth = 50;  // a formula window's text area, in cells
constexpr int FormulaHeight = 5;
constexpr int RangeFieldWidth = 10;  // the field of one end of a range

// The label row of formula window n (0-based): rows 3, 10 and 17.
constexpr int FormulaRow(int n) { return (n % 3) * 7 + 3; }

}  // namespace control

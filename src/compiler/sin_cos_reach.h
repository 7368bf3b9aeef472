// Where in a formula's text a SIN or a COS may still come, and of what.
// The compile's column writer makes a SIN and the COS of the same value
// one step when it meets the first of them, so it must know whether the
// other comes later; the text tells it before the code is written, as a
// superset: every SIN and COS the code will hold is found (and some that
// it will not, such as the one in ARCSIN), each by the first token of its
// operand that is no bracket, blank or plus sign. Two places that hold the
// same value start with the same such token: the outermost prefix
// operator on the way down the left operands (its item), or else the
// first field, INDEX or number. Both the scan and the writer class that
// token alike.
#pragma once
#include <cstdint>

#include "compiler/code_items.h"
#include "compiler/prepare_formula.h"
#include "state/column_steps.h"

namespace compiler {

// The first token's class: a field 0..15, INDEX, a number (a literal, a
// text, PI, FALSK, SAND, "?" or a repetition's loop start), one the scan
// cannot tell, and each prefix operator's item from SEK to *NEG*.
constexpr uint8_t FirstIndex = state::FieldColumns;
constexpr uint8_t FirstNumber = FirstIndex + 1;
constexpr uint8_t FirstUnsure = FirstNumber + 1;
constexpr uint8_t FirstPrefix = FirstUnsure + 1;
constexpr uint8_t FirstPrefixItem = ItemSek;
constexpr int FirstKinds = FirstPrefix + (ItemNeg - FirstPrefixItem + 1);

// The class of a one-operand item's result: its operator's. Logical NOT
// is NOT's item on a logical value.
constexpr uint8_t FirstOfPrefixItem(uint8_t item) {
  return static_cast<uint8_t>(FirstPrefix + (item == ItemLogicalNot ? uint8_t{ItemNot} : item) - FirstPrefixItem);
}

// An operand that is a name alone, perhaps a field, which the scan cannot
// tell (a name with an index).
constexpr uint8_t FieldUnsure = state::FieldColumns;
constexpr int FieldKinds = FieldUnsure + 1;

// The text position of the last SIN and the last COS, 0 where there is
// none: of an operand by its first token, and of an operand that is a
// field alone (in brackets or after a plus sign perhaps).
struct SinCosReach {
  int16_t SinOf[FirstKinds], CosOf[FirstKinds];
  int16_t SinOfField[FieldKinds], CosOfField[FieldKinds];
};

// Finds every "SIN" and "COS" of the prepared text; false where no SIN and
// COS of the same first token are among them, so that none can pair.
bool FindSinCosReach(const PreparedFormula& p, SinCosReach& reach);

}  // namespace compiler

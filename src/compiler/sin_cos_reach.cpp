#include "compiler/sin_cos_reach.h"

#include <bit>
#include <cstring>

#include "compiler/code_items.h"
#include "compiler/resolve_name.h"
#include "compiler/tokens.h"

namespace compiler {

namespace {

// The top bit of every byte of the eight in `chars` that is `b` (where
// chars ^ b has a zero byte), and perhaps of some bytes above such a one,
// which the reader checks anyway; none where no byte is `b`.
constexpr uint64_t ByteMarks(uint64_t chars, uint8_t b) {
  const uint64_t x = chars ^ EveryByte(b);
  return (x - EveryByte(1)) & ~x & EveryByte(0x80);
}
static_assert(ByteMarks(0x2020202020204E20, 'N') == 0x8000 && ByteMarks(0x2020202020204F20, 'N') == 0 &&
              ByteMarks(0x53, 'S') == 0x80);

struct OperandStart {
  uint8_t First;
  uint8_t Field;  // FieldKinds: no field alone
};

constexpr OperandStart Unsure = {FirstUnsure, FieldUnsure};
constexpr OperandStart Number = {FirstNumber, FieldKinds};

// The operand that starts with the name of `item` (a field or INDEX),
// whose last character is at `last`: the field alone where the brackets
// opened before it close after it.
OperandStart Name(const PreparedFormula& p, uint8_t item, int last, int opened) {
  if (item == ItemIndex) return {FirstIndex, FieldKinds};
  int closed = 0;
  for (int j = last + 1; closed < opened && j < p.Length && (p.Text[j] == ' ' || p.Text[j] == ')'); ++j)
    if (p.Text[j] == ')') ++closed;
  return {item, closed == opened ? item : uint8_t{FieldKinds}};
}

// The operand of a SIN or COS whose word ends before `i`, by its first
// token that is no blank, bracket or plus sign. REP starts with its loop
// start, a number.
OperandStart ReadOperandStart(const PreparedFormula& p, int i) {
  int opened = 0;
  for (; i < p.Length; ++i) {
    const uint8_t ch = p.Text[i];
    if (ch == ' ' || ch == '+') continue;
    if (ch == '(') {
      ++opened;
      continue;
    }
    if (ch == '-') return {FirstOfPrefixItem(ItemNeg), FieldKinds};
    switch (KindOf(ch)) {
      case TokenKind::Decimal:
      case TokenKind::Hex:
      case TokenKind::Text:
      case TokenKind::Question: return Number;
      case TokenKind::Word: break;
      default: return Unsure;
    }
    // A name of one letter, the commonest operand, needs no hash.
    if (!CharRules[p.Text[i + 1]].InWord && OneLetterNames[ch] != NameFailed)
      return Name(p, OneLetterNames[ch], i, opened);
    const int last = WordLast(p, i);
    const int length = last - i + 1;
    const uint64_t key = PackWordAt(p.Text + i, static_cast<size_t>(length < WordBuffer ? length : WordBuffer));
    const uint8_t code = LookupKey(key);
    if (code == ItemRep || code == CodeOf("PI") || code == CodeOf("FALSK") || code == CodeOf("SAND")) return Number;
    if (code >= FirstPrefixItem && code <= ItemNeg) return {FirstOfPrefixItem(code), FieldKinds};
    if (code != NoKeyword) return Unsure;
    const uint8_t item = LookupName(key);
    if (item == NameFailed) return Unsure;
    return Name(p, item, last, opened);
  }
  return Unsure;
}

void Note(int16_t* of, int16_t* ofField, OperandStart start, int at) {
  of[start.First] = static_cast<int16_t>(at);
  if (start.Field < FieldKinds) ofField[start.Field] = static_cast<int16_t>(at);
}

}  // namespace

bool FindSinCosReach(const PreparedFormula& p, SinCosReach& reach) {
  std::memset(&reach, 0, sizeof reach);
  // Most formulas lack the N of SIN or the S of COS altogether.
  const size_t length = static_cast<size_t>(p.Length);
  if (std::memchr(p.Text + 1, 'N', length) == nullptr || std::memchr(p.Text + 1, 'S', length) == nullptr) return false;
  bool sin = false, cos = false;
  // Eight characters at a time: only where one is an N or an S can a SIN
  // or a COS end. The last run, which would reach past the appended blank,
  // is read a character at a time.
  for (int from = 1; from < p.Length; from += 8) {
    uint64_t ends = EveryByte(0x80);
    if (from + 8 <= p.Length && std::endian::native == std::endian::little) {
      uint64_t chars;
      std::memcpy(&chars, p.Text + from, sizeof chars);
      ends = ByteMarks(chars, 'N') | ByteMarks(chars, 'S');
    }
    for (; ends != 0; ends &= ends - 1) {
      const int k = from + std::countr_zero(ends) / 8;
      if (k < 3 || k >= p.Length || k >= from + 8) continue;
      const uint8_t* t = p.Text + k - 2;
      if (t[2] == 'N' && t[1] == 'I' && t[0] == 'S') {
        sin = true;
        Note(reach.SinOf, reach.SinOfField, ReadOperandStart(p, k + 1), k - 2);
      } else if (t[2] == 'S' && t[1] == 'O' && t[0] == 'C') {
        cos = true;
        Note(reach.CosOf, reach.CosOfField, ReadOperandStart(p, k + 1), k - 2);
      }
    }
  }
  if (!sin || !cos) return false;
  // A SIN and a COS of the same value start with the same token.
  const bool sinUnsure = reach.SinOf[FirstUnsure] != 0, cosUnsure = reach.CosOf[FirstUnsure] != 0;
  for (int first = 0; first < FirstKinds; ++first)
    if ((reach.SinOf[first] != 0 || sinUnsure) && (reach.CosOf[first] != 0 || cosUnsure)) return true;
  return false;
}

}  // namespace compiler

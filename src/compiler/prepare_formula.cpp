#include "compiler/prepare_formula.h"

#include "compiler/messages.h"
#include "compiler/pack_text.h"

namespace compiler {

namespace {

constexpr uint8_t Quote = '\'';
constexpr uint8_t Blank = ' ';
// A character of no class: a carriage return typed into a formula (only a
// formula file can bring one) must not pass for a text marker.
constexpr uint8_t NoClass = 0;

int FindQuote(const PreparedFormula& p, int from, int last) {
  for (int k = from; k <= last; ++k)
    if (p.Text[k] == Quote) return k;
  return 0;
}

uint8_t Fold(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
  switch (ch) {
    case '[':
    case '{': return '(';
    case ']':
    case '}': return ')';
    case 0x91: return 0x92;  // æ -> Æ
    case 0x9B: return 0x9D;  // ø -> Ø
    case 0x86: return 0x8F;  // å -> Å
    default: return ch;
  }
}

}  // namespace

const char* PrepareFormula(std::string_view formula, PreparedFormula& out, int& errorPos) {
  const int n = static_cast<int>(formula.size());
  if (n > MaxFormulaText) {
    errorPos = MaxFormulaText + 1;
    return MsgTooLong;
  }
  for (int k = 1; k <= n; ++k) {
    const auto ch = static_cast<uint8_t>(formula[k - 1]);
    out.Text[k] = ch == TextMarker ? NoClass : ch;
  }
  out.TextCount = 0;
  // Quoted texts go first, so their letters keep their case and their
  // brackets mean nothing.
  for (int q = FindQuote(out, 1, n); q != 0; q = FindQuote(out, q + 1, n)) {
    out.Text[q] = TextMarker;
    const int e = FindQuote(out, q + 1, n);
    errorPos = q;
    if (e == 0) return MsgQuoteMissing;
    if (out.TextCount == MaxTextValues) return MsgTooManyTexts;
    out.TextValues[out.TextCount++] = PackText(formula.substr(static_cast<size_t>(q), static_cast<size_t>(e - q - 1)));
    for (int k = q + 1; k <= e; ++k) out.Text[k] = Blank;
    q = e;
  }
  for (int k = 1; k <= n; ++k) out.Text[k] = Fold(out.Text[k]);
  out.Text[n + 1] = Blank;
  out.Length = n + 1;
  return nullptr;
}

}  // namespace compiler

#include "compiler/prepare_formula.h"

#include <array>
#include <cstdint>
#include <cstring>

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
  if (from > last) return 0;
  const void* q = std::memchr(p.Text + from, Quote, static_cast<size_t>(last - from + 1));
  return q == nullptr ? 0 : static_cast<int>(static_cast<const uint8_t*>(q) - p.Text);
}

// Each character as the tokens read it: letters upper-cased, square and
// curly brackets round; a carriage return becomes a character of no class.
// No character becomes a quote or stops being one.
constexpr uint8_t FoldOne(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
  switch (ch) {
    case '[':
    case '{': return '(';
    case ']':
    case '}': return ')';
    case 0x91: return 0x92;  // æ -> Æ
    case 0x9B: return 0x9D;  // ø -> Ø
    case 0x86: return 0x8F;  // å -> Å
    case TextMarker: return NoClass;
    default: return ch;
  }
}

constexpr std::array<uint8_t, 256> MakeFoldTable() {
  std::array<uint8_t, 256> t{};
  for (int ch = 0; ch < 256; ++ch) t[ch] = FoldOne(static_cast<uint8_t>(ch));
  return t;
}
constexpr std::array<uint8_t, 256> FoldTable = MakeFoldTable();

constexpr bool QuotesStayQuotes() {
  for (int ch = 0; ch < 256; ++ch)
    if ((ch == Quote) != (FoldTable[ch] == Quote)) return false;
  return true;
}
static_assert(QuotesStayQuotes());

// The characters from blank to Z (digits, capitals, operators, brackets,
// quotes) fold to themselves: a run of eight of them is copied as it is.
constexpr uint8_t PlainFirst = ' ';
constexpr uint8_t PlainLast = 'Z';
constexpr bool PlainCharactersStay() {
  for (int ch = PlainFirst; ch <= PlainLast; ++ch)
    if (FoldTable[ch] != ch) return false;
  return true;
}
static_assert(PlainCharactersStay());

// Whether all eight bytes of `chars` lie in PlainFirst..PlainLast, all at
// once: a byte below 0x80 stays below it when PlainLast's distance to 0x7F
// is added, and reaches it when PlainFirst's distance to 0x80 is added (no
// carry crosses into the next byte while every top bit is clear).
constexpr bool IsPlainRun(uint64_t chars) {
  const uint64_t top = EveryByte(0x80);
  const uint64_t belowLast = chars + EveryByte(0x7F - PlainLast);
  const uint64_t fromFirst = chars + EveryByte(0x80 - PlainFirst);
  return ((chars | belowLast) & top) == 0 && (fromFirst & top) == top;
}
static_assert(IsPlainRun(0x2020202020202020) && IsPlainRun(0x5A5A5A5A5A5A5A5A) && !IsPlainRun(0x2020202020205B20) &&
              !IsPlainRun(0x2020201F20202020) && !IsPlainRun(0x8020202020202020) && !IsPlainRun(0x20202020202020FF));

// The formula's characters folded into Text[1..n].
void Fold(std::string_view formula, uint8_t* text) {
  const int n = static_cast<int>(formula.size());
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t chars;
    std::memcpy(&chars, formula.data() + k, sizeof chars);
    if (IsPlainRun(chars)) {
      std::memcpy(text + 1 + k, &chars, sizeof chars);
      continue;
    }
    for (int j = k; j < k + 8; ++j) text[1 + j] = FoldTable[static_cast<uint8_t>(formula[j])];
  }
  for (; k < n; ++k) text[1 + k] = FoldTable[static_cast<uint8_t>(formula[k])];
}

}  // namespace

const char* PrepareFormula(std::string_view formula, PreparedFormula& out, int& errorPos) {
  const int n = static_cast<int>(formula.size());
  if (n > MaxFormulaText) {
    errorPos = MaxFormulaText + 1;
    return MsgTooLong;
  }
  Fold(formula, out.Text);
  out.TextCount = 0;
  // A quoted text is packed from the formula as typed, so its letters keep
  // their case, and it becomes blanks, so its brackets mean nothing.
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
  out.Text[n + 1] = Blank;
  out.Length = n + 1;
  return nullptr;
}

}  // namespace compiler

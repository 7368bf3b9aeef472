// The vocabulary of the formula language: 64 rows, and the row number is
// the word's identity, for the operator code of row n is 0xC0 + n. The
// compiler decides precedence and operand types by ranges of these codes,
// and the evaluation machine dispatches on the same codes, so the order of
// the rows carries meaning.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace compiler {

// What a row is to the compiler. Empty rows keep the class of the range
// they lie in, so that the ranges stay whole.
enum class WordClass : uint8_t {
  Bracket,         // the opening bracket as it waits on the operator stack
  Logical,         // AND .. NXOR: bitwise on numbers, three-valued on logical values
  Relation,        // < = > <= >= <>
  TextRelation,    // =< ><
  Additive,        // - +
  Multiplicative,  // * / DIV MOD MUL
  Power,           // ^
  TimeUnit,        // SEK MIN TIME
  DateUnit,        // DAG MÅN ÅR
  Repetition,      // REP
  Function,        // LN .. INT
  Not,             // NOT: bitwise on a number, logical on a logical value
  Negation,        // *NEG*: the minus sign where an operand is expected
  Prefix,          // an empty row among the prefix operators
  Constant,        // PI FALSK SAND: compiled as operand items
  Unused,          // rows 59..63
};

struct Keyword {
  std::string_view Word;  // code page 865, at most 6 characters; empty rows ""
  WordClass Class;
};

constexpr uint8_t KeywordBase = 0xC0;
constexpr int KeywordRows = 64;

constexpr Keyword KeywordTable[KeywordRows] = {
    {"(", WordClass::Bracket},           // 0xC0
    {"AND", WordClass::Logical},         // 0xC1
    {"NAND", WordClass::Logical},        // 0xC2
    {"OR", WordClass::Logical},          // 0xC3
    {"NOR", WordClass::Logical},         // 0xC4
    {"XOR", WordClass::Logical},         // 0xC5
    {"NXOR", WordClass::Logical},        // 0xC6
    {"", WordClass::Logical},            // 0xC7
    {"<", WordClass::Relation},          // 0xC8
    {"=", WordClass::Relation},          // 0xC9
    {">", WordClass::Relation},          // 0xCA
    {"<=", WordClass::Relation},         // 0xCB
    {">=", WordClass::Relation},         // 0xCC
    {"<>", WordClass::Relation},         // 0xCD
    {"=<", WordClass::TextRelation},     // 0xCE
    {"><", WordClass::TextRelation},     // 0xCF
    {"-", WordClass::Additive},          // 0xD0
    {"+", WordClass::Additive},          // 0xD1
    {"*", WordClass::Multiplicative},    // 0xD2
    {"/", WordClass::Multiplicative},    // 0xD3
    {"DIV", WordClass::Multiplicative},  // 0xD4
    {"MOD", WordClass::Multiplicative},  // 0xD5
    {"MUL", WordClass::Multiplicative},  // 0xD6
    {"^", WordClass::Power},             // 0xD7
    {"SEK", WordClass::TimeUnit},        // 0xD8
    {"MIN", WordClass::TimeUnit},        // 0xD9
    {"TIME", WordClass::TimeUnit},       // 0xDA
    {"DAG", WordClass::DateUnit},        // 0xDB
    {"M\x8FN", WordClass::DateUnit},     // 0xDC
    {"\x8FR", WordClass::DateUnit},      // 0xDD
    {"", WordClass::Prefix},             // 0xDE
    {"REP", WordClass::Repetition},      // 0xDF
    {"LN", WordClass::Function},         // 0xE0
    {"EXP", WordClass::Function},        // 0xE1
    {"LOG", WordClass::Function},        // 0xE2
    {"E10", WordClass::Function},        // 0xE3
    {"SQR", WordClass::Function},        // 0xE4
    {"SQRT", WordClass::Function},       // 0xE5
    {"", WordClass::Prefix},             // 0xE6
    {"", WordClass::Prefix},             // 0xE7
    {"SIN", WordClass::Function},        // 0xE8
    {"ARCSIN", WordClass::Function},     // 0xE9
    {"COS", WordClass::Function},        // 0xEA
    {"ARCCOS", WordClass::Function},     // 0xEB
    {"TAN", WordClass::Function},        // 0xEC
    {"ARCTAN", WordClass::Function},     // 0xED
    {"", WordClass::Prefix},             // 0xEE
    {"", WordClass::Prefix},             // 0xEF
    {"", WordClass::Prefix},             // 0xF0
    {"FRAC", WordClass::Function},       // 0xF1
    {"ABS", WordClass::Function},        // 0xF2
    {"", WordClass::Prefix},             // 0xF3
    {"ROUND", WordClass::Function},      // 0xF4
    {"INT", WordClass::Function},        // 0xF5
    {"NOT", WordClass::Not},             // 0xF6
    {"*NEG*", WordClass::Negation},      // 0xF7
    {"PI", WordClass::Constant},         // 0xF8
    {"FALSK", WordClass::Constant},      // 0xF9
    {"SAND", WordClass::Constant},       // 0xFA
    {"", WordClass::Unused},             // 0xFB
    {"", WordClass::Unused},             // 0xFC
    {"", WordClass::Unused},             // 0xFD
    {"", WordClass::Unused},             // 0xFE
    {"", WordClass::Unused},             // 0xFF
};

constexpr const Keyword& KeywordOf(uint8_t code) { return KeywordTable[code - KeywordBase]; }

// What a table check calls where the table is faulty. None is constexpr,
// so reaching one fails the constant evaluation and with it the build, and
// the compiler's message names it; the sources need no exceptions.
inline void NoSuchKeyword() {}
inline void NoWordHashFound() {}
inline void TwoKeywordsShareASlot() {}

// The code of a word, found by name; fails the build when no row holds it.
// For naming codes in constant expressions only.
consteval uint8_t CodeOf(std::string_view word) {
  for (int row = 0; row < KeywordRows; ++row)
    if (KeywordTable[row].Word == word) return static_cast<uint8_t>(KeywordBase + row);
  NoSuchKeyword();
  return 0;
}

// Keyword lookup by word: exact, case-sensitive comparison of whole texts
// with rows 1..63, through a direct table. A word of up to 7 characters is
// packed into one number, its characters from the low byte up and its
// length in the top byte; the word hash below gives the number of each
// keyword a slot of its own. A word there is a keyword when the slot holds
// its number. Answers NoKeyword when no row matches; nothing matches an
// empty row, because a word is never empty.
constexpr uint8_t NoKeyword = 0;
constexpr size_t PackedWordMax = 7;
constexpr uint64_t PackWord(std::string_view word) {
  uint64_t key = uint64_t{word.size()} << 56;
  for (size_t i = 0; i < word.size(); ++i) key |= uint64_t{static_cast<uint8_t>(word[i])} << (8 * i);
  return key;
}

// --- The word hash ----------------------------------------------------------
// A packed word multiplied by Factor gives its slot among 1 << Bits in the
// product's top Bits bits. The factor is searched for when the program is
// compiled, among the odd numbers of a fixed sequence, for the fewest
// slots that give every word a slot of its own: from four slots a word up,
// so that a factor turns up within a few hundred tries, and up to 32, at
// which nearly every try succeeds. Adding a keyword therefore cannot make
// the table fail to build; at worst it takes more slots.
struct WordHash {
  uint64_t Factor;
  int Bits;  // 0: no factor found
  constexpr int SlotOf(uint64_t key) const { return static_cast<int>((key * Factor) >> (64 - Bits)); }
};

constexpr int WordSlotBitsMax = 11;
constexpr int FactorTriesPerSize = 1000;

// The n-th candidate: the sequence of a 64-bit mixing of counter values,
// made odd, so that the multiplication loses no bit of the word.
constexpr uint64_t CandidateFactor(uint64_t n) {
  uint64_t z = (n + 1) * 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return (z ^ (z >> 31)) | 1;
}

// Whether `hash` gives each of the `count` packed words a slot of its own.
constexpr bool SpreadsApart(const uint64_t* keys, int count, WordHash hash) {
  uint64_t taken[(1 << WordSlotBitsMax) / 64] = {};
  for (int i = 0; i < count; ++i) {
    const int slot = hash.SlotOf(keys[i]);
    const uint64_t bit = uint64_t{1} << (slot & 63);
    if ((taken[slot >> 6] & bit) != 0) return false;
    taken[slot >> 6] |= bit;
  }
  return true;
}

constexpr int FewestSlotBits(int count) {
  int bits = 1;
  while ((1 << bits) < 4 * count) ++bits;
  return bits;
}

// The first factor that spreads the keys apart, in the fewest slots
// tried; Bits 0 where none does.
constexpr WordHash FindWordHash(const uint64_t* keys, int count) {
  const int first = FewestSlotBits(count);
  for (int bits = first; bits <= first + 3 && bits <= WordSlotBitsMax; ++bits)
    for (int n = 0; n < FactorTriesPerSize; ++n) {
      const WordHash hash{CandidateFactor(static_cast<uint64_t>(n)), bits};
      if (SpreadsApart(keys, count, hash)) return hash;
    }
  return {0, 0};
}

// The packed words of the keyword rows 1..63 that have one, in row order.
struct KeywordKeys {
  uint64_t Keys[KeywordRows];
  int Count;
};
constexpr KeywordKeys MakeKeywordKeys() {
  KeywordKeys k{};
  for (int row = 1; row < KeywordRows; ++row)
    if (!KeywordTable[row].Word.empty()) k.Keys[k.Count++] = PackWord(KeywordTable[row].Word);
  return k;
}

constexpr WordHash CheckedWordHash(WordHash hash) {
  if (hash.Bits == 0) NoWordHashFound();
  return hash;
}

constexpr KeywordKeys KeywordKeyList = MakeKeywordKeys();
constexpr WordHash KeywordHash = CheckedWordHash(FindWordHash(KeywordKeyList.Keys, KeywordKeyList.Count));
constexpr int WordSlotCount = 1 << KeywordHash.Bits;

struct WordSlot {
  uint64_t Key;  // 0: an empty slot (no word packs to 0)
  uint8_t Code;
};

constexpr std::array<WordSlot, WordSlotCount> MakeWordSlots() {
  std::array<WordSlot, WordSlotCount> slots{};
  for (int row = 1; row < KeywordRows; ++row) {
    const std::string_view word = KeywordTable[row].Word;
    if (word.empty()) continue;
    WordSlot& slot = slots[KeywordHash.SlotOf(PackWord(word))];
    if (slot.Key != 0) TwoKeywordsShareASlot();
    slot = {PackWord(word), static_cast<uint8_t>(KeywordBase + row)};
  }
  return slots;
}
constexpr std::array<WordSlot, WordSlotCount> WordSlots = MakeWordSlots();

constexpr uint8_t LookupKey(uint64_t key) {
  const WordSlot& slot = WordSlots[KeywordHash.SlotOf(key)];
  return slot.Key == key ? slot.Code : NoKeyword;
}

constexpr uint8_t LookupWord(std::string_view word) {
  if (word.empty() || word.size() > PackedWordMax) return NoKeyword;
  return LookupKey(PackWord(word));
}

// The `length` characters at `word`, of which 8 bytes can be read, packed
// as PackWord packs them, by one load where the byte order allows; 0 (no
// word's number) where they are more than PackedWordMax.
inline uint64_t PackWordAt(const uint8_t* word, size_t length) {
  if (length == 0 || length > PackedWordMax) return 0;
  if constexpr (std::endian::native != std::endian::little)
    return PackWord({reinterpret_cast<const char*>(word), length});
  uint64_t chars;
  std::memcpy(&chars, word, sizeof chars);
  chars &= (uint64_t{1} << (8 * length)) - 1;
  return chars | uint64_t{length} << 56;
}

// Keyword lookup by relation: a run of "<", "=", ">" against the relation
// rows; UnknownRelation when none matches.
constexpr uint8_t UnknownRelation = 0xFF;
constexpr bool IsRelationRow(int row) {
  const WordClass c = KeywordTable[row].Class;
  return c == WordClass::Relation || c == WordClass::TextRelation;
}
constexpr uint8_t FindRelation(std::string_view run) {
  for (int row = 1; row < KeywordRows; ++row)
    if (IsRelationRow(row) && KeywordTable[row].Word == run) return static_cast<uint8_t>(KeywordBase + row);
  return UnknownRelation;
}

// Every relation has one or two characters: the runs of one or two
// characters each have a place in a table of 3 + 9 answers ("<" "=" ">"
// are 0, 1, 2), worked out once; a longer run is none.
constexpr size_t RelationRunMax = 2;
constexpr int RelationPlace(std::string_view run) {
  const int first = run[0] - '<';
  return run.size() == 1 ? first : 3 + 3 * first + (run[1] - '<');
}
constexpr std::array<uint8_t, 12> MakeRelationPlaces() {
  std::array<uint8_t, 12> places{};
  const char chars[] = "<=>";
  for (int a = 0; a < 3; ++a) {
    const char one[] = {chars[a]};
    places[RelationPlace({one, 1})] = FindRelation({one, 1});
    for (int b = 0; b < 3; ++b) {
      const char two[] = {chars[a], chars[b]};
      places[RelationPlace({two, 2})] = FindRelation({two, 2});
    }
  }
  return places;
}
constexpr std::array<uint8_t, 12> RelationPlaces = MakeRelationPlaces();

// `run` is 1 or more of "<", "=", ">".
constexpr uint8_t LookupRelation(std::string_view run) {
  return run.size() > RelationRunMax ? UnknownRelation : RelationPlaces[RelationPlace(run)];
}

// --- Precedence ------------------------------------------------------------
// From lowest to highest binding: logical, relations (both kinds),
// additive, multiplicative, power, and the prefix operators. Each class is
// one unbroken range of codes.
enum class Binding : uint8_t { None, Logical, Relation, Additive, Multiplicative, Power, Prefix };

constexpr Binding BindingOf(WordClass c) {
  switch (c) {
    case WordClass::Logical: return Binding::Logical;
    case WordClass::Relation:
    case WordClass::TextRelation: return Binding::Relation;
    case WordClass::Additive: return Binding::Additive;
    case WordClass::Multiplicative: return Binding::Multiplicative;
    case WordClass::Power: return Binding::Power;
    case WordClass::TimeUnit:
    case WordClass::DateUnit:
    case WordClass::Repetition:
    case WordClass::Function:
    case WordClass::Not:
    case WordClass::Negation:
    case WordClass::Prefix: return Binding::Prefix;
    default: return Binding::None;
  }
}

constexpr Binding FindBindingOfCode(uint8_t code) {
  return code < KeywordBase ? Binding::None : BindingOf(KeywordOf(code).Class);
}

constexpr uint8_t FirstCodeOf(Binding b) {
  for (int row = 0; row < KeywordRows; ++row)
    if (BindingOf(KeywordTable[row].Class) == b) return static_cast<uint8_t>(KeywordBase + row);
  return 0xFF;
}
constexpr uint8_t LastCodeOf(Binding b) {
  for (int row = KeywordRows - 1; row >= 0; --row)
    if (BindingOf(KeywordTable[row].Class) == b) return static_cast<uint8_t>(KeywordBase + row);
  return 0;
}

// When an operator arrives, the operators on top of the stack whose code is
// greater than its threshold are reduced first. A two-operand class's
// threshold lies just below its own first code, so operators of the same
// class group from the left and every higher class reduces before; a
// prefix operator reduces nothing. The bracket's code lies below every
// threshold, so nothing reduces past an open bracket.
constexpr uint8_t NothingReduced = 0xFF;
constexpr uint8_t FindThreshold(uint8_t code) {
  const Binding b = FindBindingOfCode(code);
  if (b == Binding::None || b == Binding::Prefix) return NothingReduced;
  return static_cast<uint8_t>(FirstCodeOf(b) - 1);
}

// The two-operand operators: every class below the prefix operators.
constexpr bool IsTwoOperandClass(Binding b) { return b != Binding::None && b != Binding::Prefix; }

// The class, the threshold and whether it takes two operands, for every
// code, worked out once: what the compiler asks at every operator.
struct CodeBinding {
  Binding Class;
  uint8_t Threshold;
  bool TwoOperands;
};
constexpr std::array<CodeBinding, 256> MakeCodeBindings() {
  std::array<CodeBinding, 256> table{};
  for (int code = 0; code < 256; ++code) {
    const Binding b = FindBindingOfCode(static_cast<uint8_t>(code));
    table[code] = {b, FindThreshold(static_cast<uint8_t>(code)), IsTwoOperandClass(b)};
  }
  return table;
}
constexpr std::array<CodeBinding, 256> CodeBindings = MakeCodeBindings();

constexpr Binding BindingOfCode(uint8_t code) { return CodeBindings[code].Class; }
constexpr uint8_t Threshold(uint8_t code) { return CodeBindings[code].Threshold; }
constexpr bool IsTwoOperandCode(uint8_t code) { return CodeBindings[code].TwoOperands; }
constexpr bool IsPrefixCode(uint8_t code) { return BindingOfCode(code) == Binding::Prefix; }

// Prefix operators pending above an operand just written are those above
// the last two-operand code.
constexpr uint8_t LastTwoOperandCode = LastCodeOf(Binding::Power);

// A logical two-operand item is its row's code + 0x38; logical NOT is the
// code of NOT + 2.
constexpr uint8_t LogicalItemOffset = 0x38;
constexpr uint8_t LogicalNotOffset = 2;

namespace keyword_checks {
constexpr bool BindingRangesUnbroken() {
  for (int row = 1; row + 1 < KeywordRows; ++row)
    if (BindingOf(KeywordTable[row + 1].Class) < BindingOf(KeywordTable[row].Class) &&
        BindingOf(KeywordTable[row + 1].Class) != Binding::None)
      return false;
  return true;
}
constexpr bool WordsUnique() {
  for (int a = 1; a < KeywordRows; ++a)
    for (int b = a + 1; b < KeywordRows; ++b)
      if (!KeywordTable[a].Word.empty() && KeywordTable[a].Word == KeywordTable[b].Word) return false;
  return true;
}
constexpr bool WordsFit() {
  for (const Keyword& k : KeywordTable)
    if (k.Word.size() > 6) return false;
  return true;
}
static_assert(BindingRangesUnbroken());
static_assert(WordsUnique());
static_assert(WordsFit());
static_assert(Threshold(CodeOf("AND")) == 0xC0 && Threshold(CodeOf("NXOR")) == 0xC0);
static_assert(Threshold(CodeOf("<")) == 0xC7 && Threshold(CodeOf("><")) == 0xC7);
static_assert(Threshold(CodeOf("-")) == 0xCF && Threshold(CodeOf("+")) == 0xCF);
static_assert(Threshold(CodeOf("*")) == 0xD1 && Threshold(CodeOf("MUL")) == 0xD1);
static_assert(Threshold(CodeOf("^")) == 0xD6);
static_assert(Threshold(CodeOf("SEK")) == NothingReduced && Threshold(CodeOf("*NEG*")) == NothingReduced);
static_assert(LastTwoOperandCode == 0xD7);
static_assert(FirstCodeOf(Binding::Prefix) == 0xD8 && LastCodeOf(Binding::Prefix) == 0xF7);
static_assert(LookupWord("(") == NoKeyword && LookupWord("SIN") == 0xE8 && LookupWord("SINUS") == NoKeyword);
// Every keyword is found in its slot, and only by its whole word.
constexpr bool EveryWordFound() {
  for (int row = 1; row < KeywordRows; ++row) {
    const std::string_view w = KeywordTable[row].Word;
    if (w.empty()) continue;
    if (LookupWord(w) != KeywordBase + row || LookupWord(w.substr(1)) == KeywordBase + row) return false;
  }
  return true;
}
static_assert(EveryWordFound());
static_assert(LookupRelation("=<") == 0xCE && LookupRelation("=>") == UnknownRelation);
constexpr bool EveryRelationShortAndFound() {
  for (int row = 1; row < KeywordRows; ++row) {
    if (!IsRelationRow(row)) continue;
    const std::string_view w = KeywordTable[row].Word;
    if (w.empty() || w.size() > RelationRunMax || LookupRelation(w) != KeywordBase + row) return false;
    for (char ch : w)
      if (ch != '<' && ch != '=' && ch != '>') return false;
  }
  return true;
}
static_assert(EveryRelationShortAndFound());
}  // namespace keyword_checks

}  // namespace compiler

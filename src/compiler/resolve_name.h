// Name resolution: a word that is no keyword names a field of the current
// sample (W, X, Y, Y2, ... up to the name of the slot's own number: the
// results of the slots before it), or is INDEX. A name may carry
// an index (Y.3), which is accepted only where row 0 of the sample table
// carries it as a label, in field 0 and in the named field; it does not
// change the field the name reads.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "compiler/code_items.h"
#include "compiler/keyword_table.h"
#include "state/program_state.h"

namespace compiler {

constexpr uint8_t NameFailed = 0xFF;

// --- The names by their packed words -------------------------------------------
// The field names and INDEX in a direct table, as the keywords are: the
// word hash gives each name's packed word a slot of its own, which holds
// it and its item.
constexpr int NameCount = state::VariableNameCount + 1;
constexpr std::string_view IndexWord = "INDEX";

constexpr std::string_view NameText(int n) {
  return n < state::VariableNameCount ? state::VariableNameTexts[n] : IndexWord;
}
constexpr uint8_t NameItem(int n) {
  return n < state::VariableNameCount ? static_cast<uint8_t>(n) : uint8_t{ItemIndex};
}

struct NameKeys {
  uint64_t Keys[NameCount];
};
constexpr NameKeys MakeNameKeys() {
  NameKeys k{};
  for (int n = 0; n < NameCount; ++n) k.Keys[n] = PackWord(NameText(n));
  return k;
}
constexpr NameKeys NameKeyList = MakeNameKeys();
constexpr WordHash NameHash = CheckedWordHash(FindWordHash(NameKeyList.Keys, NameCount));

struct NameSlot {
  uint64_t Key;  // 0: an empty slot
  uint8_t Item;
};
constexpr std::array<NameSlot, (1 << NameHash.Bits)> MakeNameSlots() {
  std::array<NameSlot, (1 << NameHash.Bits)> slots{};
  for (int n = 0; n < NameCount; ++n) {
    NameSlot& slot = slots[NameHash.SlotOf(NameKeyList.Keys[n])];
    if (slot.Key != 0) TwoKeywordsShareASlot();
    slot = {NameKeyList.Keys[n], NameItem(n)};
  }
  return slots;
}
constexpr std::array<NameSlot, (1 << NameHash.Bits)> NameSlots = MakeNameSlots();

// The item of the name whose packed word is `key`, or NameFailed.
constexpr uint8_t LookupName(uint64_t key) {
  const NameSlot& slot = NameSlots[NameHash.SlotOf(key)];
  return slot.Key == key && key != 0 ? slot.Item : NameFailed;
}

// A whole word that is a name without an index, in a formula of `slot`:
// its item where the slot may read it, NameFailed otherwise (also for a
// name the slot may not use yet, which ResolveName then reports).
constexpr uint8_t LookupNameIn(uint64_t key, int slot) {
  const uint8_t item = LookupName(key);
  return item == ItemIndex || item <= slot ? item : NameFailed;
}

// A word of one letter, by the letter: its item where it is a name (W, X,
// Y), NameFailed otherwise. No keyword is one letter long, so the most
// common operands need no packing and no hash.
constexpr std::array<uint8_t, 256> MakeOneLetterNames() {
  std::array<uint8_t, 256> items{};
  for (int ch = 0; ch < 256; ++ch) {
    const char letter[1] = {static_cast<char>(ch)};
    items[ch] = LookupName(PackWord({letter, 1}));
  }
  return items;
}
constexpr std::array<uint8_t, 256> OneLetterNames = MakeOneLetterNames();

// As LookupNameIn, for a word of the one letter `ch`.
constexpr uint8_t LookupOneLetterIn(uint8_t ch, int slot) {
  const uint8_t item = OneLetterNames[ch];
  return item <= slot ? item : NameFailed;
}

namespace name_checks {
// The letters a word may start with: A..Z, Æ, Ø and Å.
constexpr bool NoKeywordIsOneLetter() {
  constexpr char Danish[] = {'\x92', '\x9D', '\x8F'};
  for (char ch = 'A'; ch <= 'Z'; ++ch)
    if (LookupWord({&ch, 1}) != NoKeyword) return false;
  for (const char ch : Danish)
    if (LookupWord({&ch, 1}) != NoKeyword) return false;
  return true;
}
static_assert(NoKeywordIsOneLetter());
// The one-letter names are fields, whose item is the field's number.
constexpr bool OneLetterNamesAreFields() {
  for (const uint8_t item : OneLetterNames)
    if (item != NameFailed && item >= state::SampleFields) return false;
  return true;
}
static_assert(OneLetterNamesAreFields());
static_assert(LookupOneLetterIn('X', 1) == 1 && LookupOneLetterIn('Y', 1) == NameFailed &&
              LookupOneLetterIn('Y', 2) == 2 && LookupOneLetterIn('Z', 9) == NameFailed);
constexpr bool EveryNameFound() {
  for (int n = 0; n < NameCount; ++n)
    if (LookupName(PackWord(NameText(n))) != NameItem(n)) return false;
  return LookupName(PackWord("Z")) == NameFailed && LookupName(PackWord("Y9")) == NameFailed &&
         LookupName(0) == NameFailed;
}
static_assert(EveryNameFound());
}  // namespace name_checks

// The one-byte operand item for the word in a formula of slot 1..9: the
// field number 0..slot, or the INDEX item; NameFailed with `message` set
// when the name is unknown or its index is not a label of row 0.
uint8_t ResolveName(const state::ProgramState& state, int slot, std::string_view word, const char*& message);

}  // namespace compiler

#include "compiler/resolve_name.h"

#include "compiler/code_items.h"
#include "compiler/messages.h"

namespace compiler {

namespace {

constexpr long MaxIndex = 32767;

// The index text as an integer: one or more decimal digits (no sign can
// occur in a word), at most 32767.
bool ReadIndex(std::string_view text, long& n) {
  if (text.empty()) return false;
  n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + (ch - '0');
    if (n > MaxIndex) return false;
  }
  return true;
}

}  // namespace

uint8_t ResolveName(const state::ProgramState& state, int slot, std::string_view word, const char*& message) {
  if (word.size() == IndexWord.size() && word == IndexWord) return ItemIndex;
  size_t point = 0;  // a word is at most 11 characters
  while (point < word.size() && word[point] != '.') ++point;
  const std::string_view name = word.substr(0, point);
  // The field of that name, where the formula may use it.
  const uint8_t item = name.size() <= PackedWordMax ? LookupName(PackWord(name)) : NameFailed;
  const int highest = slot < state::VariableNameCount ? slot : state::VariableNameCount - 1;
  const int field = item <= highest ? item : -1;
  if (field < 0) {
    message = MsgUnknownField;
    return NameFailed;
  }
  if (point == word.size() || point + 1 == word.size()) return static_cast<uint8_t>(field);
  long n;
  const state::SampleRow* row0 = state.SampleTable[0];
  if (ReadIndex(word.substr(point + 1), n) && row0 && row0->Field[0] == static_cast<double>(n) &&
      row0->Field[field] == static_cast<double>(n))
    return static_cast<uint8_t>(field);
  message = MsgIllegalIndex;
  return NameFailed;
}

}  // namespace compiler

#include "compiler/resolve_name.h"

#include "compiler/code_items.h"
#include "compiler/messages.h"

namespace compiler {

namespace {

constexpr std::string_view IndexWord = "INDEX";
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

// Names are a few characters: compared in place.
bool SameText(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

}  // namespace

uint8_t ResolveName(const state::ProgramState& state, int slot, std::string_view word, const char*& message) {
  if (word.size() == IndexWord.size() && word == IndexWord) return ItemIndex;
  size_t point = 0;  // a word is at most 11 characters
  while (point < word.size() && word[point] != '.') ++point;
  const std::string_view name = word.substr(0, point);
  // The lowest field of that name that the formula may use; the length
  // and the first character settle almost every comparison.
  int field = -1;
  const int highest = slot < state::VariableNameCount ? slot : state::VariableNameCount - 1;
  for (int i = 0; i <= highest && !name.empty(); ++i) {
    const std::string& v = state.VariableNames[i];
    if (v.size() == name.size() && SameText(v.data(), name.data(), name.size())) {
      field = i;
      break;
    }
  }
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

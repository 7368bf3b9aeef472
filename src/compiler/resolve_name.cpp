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

}  // namespace

uint8_t ResolveName(const state::ProgramState& state, std::string_view word, const char*& message) {
  if (word == IndexWord) return ItemIndex;
  const size_t point = word.find('.');
  const std::string_view name = word.substr(0, point);
  int field = -1;
  // Length and first character settle almost every comparison.
  for (int i = state.NameCount; i >= 0; --i) {
    if (i >= state::VariableNameCount) continue;
    const std::string& v = state.VariableNames[i];
    if (v.size() == name.size() && !name.empty() && v[0] == name[0] && std::string_view(v) == name) field = i;
  }
  if (field < 0) {
    message = MsgUnknownField;
    return NameFailed;
  }
  if (point == std::string_view::npos || point + 1 == word.size()) return static_cast<uint8_t>(field);
  long n;
  const state::SampleRow* row0 = state.SampleTable[0];
  if (ReadIndex(word.substr(point + 1), n) && row0 && row0->Field[0] == static_cast<double>(n) &&
      row0->Field[field] == static_cast<double>(n))
    return static_cast<uint8_t>(field);
  message = MsgIllegalIndex;
  return NameFailed;
}

}  // namespace compiler

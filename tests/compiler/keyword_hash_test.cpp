// The word hash's search, checked when this file is compiled: it finds a
// factor that gives every word a slot of its own for today's keywords, for
// them with ATAN2, SINH and COSH added, and for a table whose every row
// holds a word, the most there can be. The tests at run time look every
// word of those tables up through the slots the factor gives.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "compiler/keyword_table.h"

namespace {

using compiler::KeywordHash;
using compiler::KeywordKeyList;
using compiler::KeywordRows;
using compiler::PackWord;
using compiler::WordHash;

constexpr int MaxWords = KeywordRows - 1;  // rows 1..63

struct WordList {
  uint64_t Keys[MaxWords];
  int Count;
};

// Today's keywords and then `added`.
template <size_t N>
constexpr WordList WithAdded(const std::array<std::string_view, N>& added) {
  WordList list{};
  for (int i = 0; i < KeywordKeyList.Count; ++i) list.Keys[list.Count++] = KeywordKeyList.Keys[i];
  for (std::string_view w : added) list.Keys[list.Count++] = PackWord(w);
  return list;
}

// Checked here on its own, not through SpreadsApart: no two keys share the
// slot that `hash` gives them.
constexpr bool NoTwoShareASlot(const WordList& list, WordHash hash) {
  if (hash.Bits == 0) return false;
  for (int a = 0; a < list.Count; ++a)
    for (int b = a + 1; b < list.Count; ++b)
      if (hash.SlotOf(list.Keys[a]) == hash.SlotOf(list.Keys[b])) return false;
  return true;
}

constexpr WordHash HashOf(const WordList& list) { return compiler::FindWordHash(list.Keys, list.Count); }

constexpr std::array<std::string_view, 3> Hyperbolic = {"ATAN2", "SINH", "COSH"};
// Enough more words to fill every empty row.
constexpr std::array<std::string_view, 13> EveryRow = {"ATAN2", "SINH",  "COSH", "TANH",  "ARSINH", "ARCOSH", "LOG2",
                                                       "CEIL",  "FLOOR", "SIGN", "HYPOT", "CBRT",   "MAX"};

constexpr WordList Today = WithAdded(std::array<std::string_view, 0>{});
constexpr WordList TodayAndHyperbolic = WithAdded(Hyperbolic);
constexpr WordList Full = WithAdded(EveryRow);

static_assert(Today.Count == 50 && TodayAndHyperbolic.Count == 53 && Full.Count == MaxWords);
static_assert(NoTwoShareASlot(Today, KeywordHash));
static_assert(NoTwoShareASlot(TodayAndHyperbolic, HashOf(TodayAndHyperbolic)));
static_assert(NoTwoShareASlot(Full, HashOf(Full)));
// The search takes the fewest slots in which it finds a factor: four a
// word, or a few times that.
static_assert(KeywordHash.Bits == 8 && HashOf(Full).Bits <= 10);

// The slots of a table of keys under a hash, as the keyword table makes
// them, and the lookup of a key there.
struct Slots {
  uint64_t Key[1 << compiler::WordSlotBitsMax];
};

Slots SlotsOf(const WordList& list, WordHash hash) {
  Slots s{};
  for (int i = 0; i < list.Count; ++i) s.Key[hash.SlotOf(list.Keys[i])] = list.Keys[i];
  return s;
}

TEST(KeywordHash, EveryWordOfTheSearchedTablesIsFoundInItsSlotAndNoOtherIs) {
  struct Case {
    const char* id;
    const WordList& list;
  } cases[] = {{"today", Today}, {"hyperbolic-added", TodayAndHyperbolic}, {"every-row", Full}};
  for (const Case& c : cases) {
    const WordHash hash = HashOf(c.list);
    const Slots slots = SlotsOf(c.list, hash);
    for (int i = 0; i < c.list.Count; ++i) EXPECT_EQ(slots.Key[hash.SlotOf(c.list.Keys[i])], c.list.Keys[i]) << c.id;
    for (std::string_view other : {"SINUS", "X", "Y2", "INDEX", "ATAN", "COSHH"})
      EXPECT_NE(slots.Key[hash.SlotOf(PackWord(other))], PackWord(other)) << c.id << " " << other;
  }
}

}  // namespace

/*
 * Walks the line once, gathering characters into one word that a blank or the line's end adds to
 * the list. Quotes and backslashes extend the word already begun, so a'b c'd gives the single word
 * ab cd. On a fault the list keeps only the words completed before it.
 */
#include "control/shell_words.h"

namespace control {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The characters a backslash inside double quotes stands before.
bool EscapedInDoubleQuotes(char c) { return c == '$' || c == '`' || c == '"' || c == '\\'; }

}  // namespace

WordsFault SplitShellWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  if (line.find('\0') != std::string::npos) return WordsFault::HoldsNul;
  std::string word;
  bool inWord = false;  // a word has begun, if only with a pair of quotes
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (IsBlank(c)) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      ++i;
    } else if (c == '#' && !inWord) {
      break;  // a comment
    } else if (c == '\\') {
      if (i + 1 >= line.size()) return WordsFault::EndsInBackslash;
      word += line[i + 1];
      inWord = true;
      i += 2;
    } else if (c == '\'') {
      const size_t close = line.find('\'', i + 1);
      if (close == std::string::npos) return WordsFault::OpenQuote;
      // For 'ab' at i = 0, close is 3 and the length 2; '' appends nothing, yet still begins a
      // word.
      word.append(line, i + 1, close - i - 1);
      inWord = true;
      i = close + 1;
    } else if (c == '"') {
      inWord = true;
      for (++i;; ++i) {
        if (i >= line.size()) return WordsFault::OpenQuote;
        if (line[i] == '"') break;
        // Stepping over the backslash lets the append below take the escaped character, even a
        // quote, without testing it as the end.
        if (line[i] == '\\' && i + 1 < line.size() && EscapedInDoubleQuotes(line[i + 1])) ++i;
        word += line[i];
      }
      ++i;
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  if (inWord) words.push_back(word);
  return WordsFault::None;
}

}  // namespace control

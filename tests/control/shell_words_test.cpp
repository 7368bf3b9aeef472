// A batch line's words are split as a POSIX shell splits a command's words
// (checked against /bin/sh itself where the shell would expand nothing),
// and a line the shell could not read is told apart.
#include "control/shell_words.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using control::WordsFault;

// The words /bin/sh makes of `line`, each ended by a NUL (no patterns).
std::string ShellWords(const std::string& line) {
  std::string script = "set -f; set -- " + line + "\nfor w in \"$@\"; do printf '%s\\0' \"$w\"; done";
  std::string quoted = "'";
  for (const char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  FILE* p = popen(("/bin/sh -c " + quoted).c_str(), "r");
  std::string out;
  if (!p) return "(no shell)";
  char buffer[256];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  pclose(p);
  return out;
}

TEST(ShellWords, WordsAsTheShellSplitsThem) {
  struct Case {
    const char* id;
    std::string line;
    std::vector<std::string> words;
    // The shell would read the line otherwise: its ( ) are operators, its $
    // expands; a batch line takes both as characters of a word.
    bool shellDiffers;
  } cases[] = {
      {"plain", "A.SVG X*SIN(X) 0 10", {"A.SVG", "X*SIN(X)", "0", "10"}, true},
      {"blanks-and-tabs", "  A.SVG\t\tX   0 1  ", {"A.SVG", "X", "0", "1"}, false},
      {"single-quotes", "'A B.SVG' 'X+1' 0 1", {"A B.SVG", "X+1", "0", "1"}, false},
      {"double-quotes", "\"A B.SVG\" \"'A'\" 0 1", {"A B.SVG", "'A'", "0", "1"}, false},
      {"single-inside-double-and-back", "\"it's\" 'say \"hi\"'", {"it's", "say \"hi\""}, false},
      {"backslash-outside-quotes", "A\\ B \\'X\\' \\\\ \\\"", {"A B", "'X'", "\\", "\""}, false},
      {"backslash-in-double-quotes",
       "\"a\\\"b\" \"c\\\\d\" \"e\\nf\" \"\\$A\"",
       {"a\"b", "c\\d", "e\\nf", "$A"},
       false},
      {"backslash-in-single-quotes", "'a\\b' 'c\\'", {"a\\b", "c\\"}, false},
      {"joined-quotes", "X'+'\"1\"\\ 2", {"X+1 2"}, false},
      {"empty-words", "'' \"\" A ''\"\"", {"", "", "A", ""}, false},
      {"comment-line", "# A.SVG X 0 1", {}, false},
      {"comment-after-words", "A X 0 1 # more", {"A", "X", "0", "1"}, false},
      {"hash-inside-a-word", "A#B 'X' 0 1", {"A#B", "X", "0", "1"}, false},
      {"quoted-hash", "'#A' \\#B \"#\"", {"#A", "#B", "#"}, false},
      {"empty", "", {}, false},
      {"blanks-only", " \t ", {}, false},
      {"dollar-stays", "X+$A", {"X+$A"}, true},
      {"utf8", "'\xC3\x86' \xC3\xB8", {"\xC3\x86", "\xC3\xB8"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> words = {"left over"};
    EXPECT_EQ(control::SplitShellWords(c.line, words), WordsFault::None);
    EXPECT_EQ(words, c.words);
    if (!c.shellDiffers) {
      std::string joined;
      for (const std::string& w : c.words) joined += w + '\0';
      EXPECT_EQ(ShellWords(c.line), joined) << "as /bin/sh splits it";
    }
  }
}

TEST(ShellWords, LinesTheShellCannotRead) {
  struct Case {
    const char* id;
    std::string line;
    WordsFault fault;
  } cases[] = {
      {"open-single-quote", "A 'X 0 1", WordsFault::OpenQuote},
      {"open-double-quote", "A \"X 0 1", WordsFault::OpenQuote},
      {"double-quote-ends-in-backslash", "A \"X\\", WordsFault::OpenQuote},
      {"escaped-closing-quote", "A \"X\\\"", WordsFault::OpenQuote},
      {"ends-in-backslash", "A X 0 1\\", WordsFault::EndsInBackslash},
      {"nul", std::string("A X\0 0 1", 8), WordsFault::HoldsNul},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::string> words;
    EXPECT_EQ(control::SplitShellWords(c.line, words), c.fault);
  }
}

}  // namespace

// One line of a batch split into its words as a POSIX shell splits a
// command's words: blanks separate them; 'single quotes' take every
// character as it is; "double quotes" take every character but a backslash
// before $ ` " \, which stands for that character; a backslash outside
// quotes takes the next character as it is; '' and "" make an empty word;
// an unquoted # at the start of a word begins a comment to the line's end.
// Nothing else of the shell's language is read: ( ) | & ; < > are
// characters of a word like any other, and nothing is expanded ($, `, ~
// and * stay as they are).
#pragma once
#include <string>
#include <vector>

namespace control {

enum class WordsFault {
  None,
  OpenQuote,        // a quote not closed before the line ends
  EndsInBackslash,  // a backslash with nothing after it
  HoldsNul,         // a NUL byte, which no argument can hold
};

// Splits `line` (without its line end) into `words`.
WordsFault SplitShellWords(const std::string& line, std::vector<std::string>& words);

}  // namespace control

// Turns the bytes a terminal sends for its keys into PC key events
// (scan code, character code). Knows the encodings common terminals use for
// each key whatever TERM says, plus the terminal's own terminfo strings, and
// swallows every other escape sequence (including late replies to the
// start-up queries) so that none of it reaches the program as typed text.
#pragma once
#include <cstdint>

#include "platform/keyboard.h"

namespace terminal {

enum class DecodeStatus : uint8_t {
  Key,       // `Key` holds the PC key of the first `Length` bytes
  Ignored,   // the first `Length` bytes mean nothing to the program
  NeedMore,  // the bytes start a sequence that is not complete yet
};

struct KeyDecode {
  DecodeStatus Status;
  int Length;
  platform::KeyEvent Key;
};

constexpr int KeySequenceMax = 16;
constexpr int TerminalKeysMax = 32;

struct KeySequence {
  char Bytes[KeySequenceMax];  // NUL-terminated
  platform::KeyEvent Key;
};

// The terminal's own key strings (from terminfo) and how its Backspace key
// is sent; the fixed encodings are always known besides these.
struct KeyTable {
  KeySequence Terminal[TerminalKeysMax];
  int TerminalCount;
  bool BackspaceIsCtrlH;  // kbs is ^H: then ^H is Backspace, not Ctrl+Backspace
};

void ResetKeyTable(KeyTable& table);
// Adds one terminfo key string (escape sequences only; others are covered
// by the fixed encodings). Ignored when null, too long or the table is full.
void AddTerminalKey(KeyTable& table, const char* sequence, platform::KeyEvent key);

// Decodes the key at the start of `bytes`. `final` says that no more bytes
// follow soon (the short wait after an Esc has passed): an Esc alone is
// then the Esc key and an unfinished sequence is dropped.
KeyDecode DecodeKey(const KeyTable& table, const uint8_t* bytes, int length, bool final);

}  // namespace terminal

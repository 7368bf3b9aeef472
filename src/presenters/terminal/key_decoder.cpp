#include "presenters/terminal/key_decoder.h"

#include <cstring>

#include "platform/cp865.h"
#include "platform/pc_keys.h"

namespace terminal {

namespace {

constexpr uint8_t Esc = 0x1B;

struct FixedKey {
  const char* Bytes;
  platform::KeyEvent Key;
};

constexpr platform::KeyEvent HomeKey{platform::ScanHome, 0}, UpKey{platform::ScanUp, 0}, PgUpKey{platform::ScanPgUp, 0},
    LeftKey{platform::ScanLeft, 0}, RightKey{platform::ScanRight, 0}, EndKey{platform::ScanEnd, 0},
    DownKey{platform::ScanDown, 0}, PgDnKey{platform::ScanPgDn, 0}, InsKey{platform::ScanIns, 0},
    DelKey{platform::ScanDel, 0}, CtrlHomeKey{platform::ScanCtrlHome, 0}, CtrlEndKey{platform::ScanCtrlEnd, 0},
    EnterKey{platform::ScanEnter, platform::CharEnter};
constexpr platform::KeyEvent FKey(int n) { return platform::KeyEvent{static_cast<uint8_t>(58 + n), 0}; }

// Escape sequences of xterm, VT220, rxvt, the Linux console, tmux and screen,
// in both cursor-key modes.
constexpr FixedKey FixedKeys[] = {
    {"\x1b[1~", HomeKey},
    {"\x1b[H", HomeKey},
    {"\x1bOH", HomeKey},
    {"\x1b[7~", HomeKey},
    {"\x1b[4~", EndKey},
    {"\x1b[F", EndKey},
    {"\x1bOF", EndKey},
    {"\x1b[8~", EndKey},
    {"\x1b[A", UpKey},
    {"\x1bOA", UpKey},
    {"\x1b[B", DownKey},
    {"\x1bOB", DownKey},
    {"\x1b[C", RightKey},
    {"\x1bOC", RightKey},
    {"\x1b[D", LeftKey},
    {"\x1bOD", LeftKey},
    {"\x1b[5~", PgUpKey},
    {"\x1b[6~", PgDnKey},
    {"\x1b[2~", InsKey},
    {"\x1b[3~", DelKey},
    {"\x1bOM", EnterKey},
    {"\x1b[1;5H", CtrlHomeKey},
    {"\x1b[1;5~", CtrlHomeKey},
    {"\x1b[7^", CtrlHomeKey},
    {"\x1bO5H", CtrlHomeKey},
    {"\x1b[1;5F", CtrlEndKey},
    {"\x1b[4;5~", CtrlEndKey},
    {"\x1b[8^", CtrlEndKey},
    {"\x1bO5F", CtrlEndKey},
    {"\x1bOP", FKey(1)},
    {"\x1bOQ", FKey(2)},
    {"\x1bOR", FKey(3)},
    {"\x1bOS", FKey(4)},
    {"\x1b[11~", FKey(1)},
    {"\x1b[12~", FKey(2)},
    {"\x1b[13~", FKey(3)},
    {"\x1b[14~", FKey(4)},
    {"\x1b[[A", FKey(1)},
    {"\x1b[[B", FKey(2)},
    {"\x1b[[C", FKey(3)},
    {"\x1b[[D", FKey(4)},
    {"\x1b[[E", FKey(5)},
    {"\x1b[15~", FKey(5)},
    {"\x1b[17~", FKey(6)},
    {"\x1b[18~", FKey(7)},
    {"\x1b[19~", FKey(8)},
    {"\x1b[20~", FKey(9)},
    {"\x1b[21~", FKey(10)},
    // With Shift held the PC gives these keys unchanged.
    {"\x1b[1;2A", UpKey},
    {"\x1b[1;2B", DownKey},
    {"\x1b[1;2C", RightKey},
    {"\x1b[1;2D", LeftKey},
    {"\x1b[1;2H", HomeKey},
    {"\x1b[1;2F", EndKey},
    {"\x1b[2;2~", InsKey},
    {"\x1b[3;2~", DelKey},
};

constexpr bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}
constexpr size_t TextLength(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Every fixed sequence is an escape sequence, fits a KeySequence and occurs once.
constexpr bool FixedKeysSound() {
  const size_t n = sizeof FixedKeys / sizeof FixedKeys[0];
  for (size_t i = 0; i < n; ++i) {
    if (FixedKeys[i].Bytes[0] != '\x1b' || TextLength(FixedKeys[i].Bytes) >= KeySequenceMax) return false;
    for (size_t j = i + 1; j < n; ++j)
      if (SameText(FixedKeys[i].Bytes, FixedKeys[j].Bytes)) return false;
  }
  return true;
}
static_assert(FixedKeysSound(), "fixed key sequences must be escape sequences, short and distinct");

enum class Match : uint8_t { None, Prefix, Whole };

// Does `bytes` begin with `seq` (Whole), or is it a proper beginning of it?
Match MatchSequence(const char* seq, const uint8_t* bytes, int length) {
  int i = 0;
  for (; seq[i]; ++i) {
    if (i == length) return Match::Prefix;
    if (static_cast<uint8_t>(seq[i]) != bytes[i]) return Match::None;
  }
  return Match::Whole;
}

KeyDecode Decoded(platform::KeyEvent key, int length) { return KeyDecode{DecodeStatus::Key, length, key}; }
KeyDecode Skipped(int length) { return KeyDecode{DecodeStatus::Ignored, length, platform::KeyEvent{0, 0}}; }
constexpr KeyDecode MoreNeeded{DecodeStatus::NeedMore, 0, platform::KeyEvent{0, 0}};

// Length of the complete escape sequence at the start of `bytes` by the
// grammar of control sequences (CSI, SS3, strings, Alt+key), 0 when it is
// not complete yet. SGR mouse reports ("ESC [ < b ; x ; y M" or "m") are
// control sequences like any other.
int EscapeLength(const uint8_t* bytes, int length) {
  if (length < 2) return 0;
  const uint8_t kind = bytes[1];
  if (kind == '[') {
    int i = 2;
    if (i < length && bytes[i] == '[') return length > 3 ? 4 : 0;  // Linux console F1..F5
    for (; i < length; ++i) {
      const uint8_t b = bytes[i];
      if (b >= 0x40 && b <= 0x7E) return i + 1;
      if (b < 0x20 || b > 0x7E) return i;  // broken off: the sequence ends before this byte
    }
    return 0;
  }
  if (kind == 'O') {
    int i = 2;
    while (i < length && bytes[i] >= '0' && bytes[i] <= '9') ++i;  // a modifier digit
    return i < length ? i + 1 : 0;
  }
  if (kind == '_' || kind == 'P' || kind == ']' || kind == '^' || kind == 'X') {
    // A string (a terminal's reply to a query): up to ST, or BEL.
    for (int i = 2; i < length; ++i) {
      if (bytes[i] == 0x07) return i + 1;
      if (bytes[i] == Esc && i + 1 < length) return bytes[i + 1] == '\\' ? i + 2 : i;
    }
    return 0;
  }
  if (kind == Esc) return 1;  // the first Esc was alone
  return 2;                   // Alt with a key: not a PC key
}

// An X10 mouse report, "ESC [ M" and three bytes of button and place, any
// of which may look like a character; sent by terminals whose mouse
// reporting some earlier program left on.
constexpr int MouseReportLength = 6;
bool MouseReport(const uint8_t* bytes, int length) { return length >= 3 && bytes[1] == '[' && bytes[2] == 'M'; }

KeyDecode DecodeEscape(const KeyTable& table, const uint8_t* bytes, int length, bool final) {
  bool prefix = false;
  for (int i = 0; i < table.TerminalCount; ++i) {
    const Match m = MatchSequence(table.Terminal[i].Bytes, bytes, length);
    if (m == Match::Whole)
      return Decoded(table.Terminal[i].Key, static_cast<int>(std::strlen(table.Terminal[i].Bytes)));
    prefix = prefix || m == Match::Prefix;
  }
  for (const FixedKey& k : FixedKeys) {
    const Match m = MatchSequence(k.Bytes, bytes, length);
    if (m == Match::Whole) return Decoded(k.Key, static_cast<int>(TextLength(k.Bytes)));
    prefix = prefix || m == Match::Prefix;
  }
  if (length >= 2 && bytes[1] == Esc) return Decoded(platform::KeyEvent{platform::ScanEsc, platform::CharEsc}, 1);
  if (MouseReport(bytes, length) && !prefix) {
    if (length >= MouseReportLength) return Skipped(MouseReportLength);
    return final ? Skipped(length) : MoreNeeded;
  }
  const int whole = EscapeLength(bytes, length);
  if (whole > 0 && (!prefix || final)) return Skipped(whole);
  if (!final) return MoreNeeded;
  if (length == 1) return Decoded(platform::KeyEvent{platform::ScanEsc, platform::CharEsc}, 1);
  return Skipped(length);  // an unfinished sequence that will not be completed
}

int Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

KeyDecode DecodeCharacter(const uint8_t* bytes, int length, bool final) {
  const int need = Utf8Length(bytes[0]);
  if (need == 0) return Skipped(1);  // a stray continuation byte or an invalid lead
  if (length < need) return final ? Skipped(length) : MoreNeeded;
  char32_t u = bytes[0] & (0x7F >> need);
  for (int i = 1; i < need; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return Skipped(i);
    u = (u << 6) | (bytes[i] & 0x3F);
  }
  uint8_t b;
  if (u < 0x80 || !platform::UnicodeToCp865(u, b)) return Skipped(need);  // no code page 865 byte
  return Decoded(platform::KeyEvent{0, b}, need);
}

}  // namespace

void ResetKeyTable(KeyTable& table) {
  table.TerminalCount = 0;
  table.BackspaceIsCtrlH = false;
}

void AddTerminalKey(KeyTable& table, const char* sequence, platform::KeyEvent key) {
  if (!sequence || sequence[0] != '\x1b' || std::strlen(sequence) >= KeySequenceMax) return;
  if (table.TerminalCount == TerminalKeysMax) return;
  KeySequence& k = table.Terminal[table.TerminalCount++];
  std::strcpy(k.Bytes, sequence);
  k.Key = key;
}

KeyDecode DecodeKey(const KeyTable& table, const uint8_t* bytes, int length, bool final) {
  if (length <= 0) return MoreNeeded;
  const uint8_t b = bytes[0];
  switch (b) {
    case Esc: return DecodeEscape(table, bytes, length, final);
    case '\r':
    case '\n': return Decoded(EnterKey, 1);
    case 0x7F: return Decoded(platform::KeyEvent{platform::ScanBackspace, platform::CharBackspace}, 1);
    case 0x08:
      return Decoded(platform::KeyEvent{platform::ScanBackspace,
                                        table.BackspaceIsCtrlH ? platform::CharBackspace : platform::CharCtrlBackspace},
                     1);
    case '\t': return Decoded(platform::KeyEvent{platform::ScanTab, platform::CharTab}, 1);
    default: break;
  }
  if (b >= 0x20 && b < 0x7F) return Decoded(platform::KeyEvent{0, b}, 1);
  if (b < 0x20) return Skipped(1);  // other control characters are no PC keys here
  return DecodeCharacter(bytes, length, final);
}

}  // namespace terminal

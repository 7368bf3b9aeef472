#include "presenters/web/keys.h"

#include <string>

#include "platform/cp865.h"
#include "platform/pc_keys.h"

namespace web {

namespace {

struct PressRow {
  std::string_view Code;
  platform::KeyEvent Plain;
  platform::KeyEvent WithCtrl;
};

constexpr platform::KeyEvent Same{0, 0};  // Ctrl leaves the key as it is

// Keys by their place on the keyboard, the rows of the window's table.
constexpr PressRow PressKeys[] = {
    {"Enter", {platform::ScanEnter, platform::CharEnter}, {platform::ScanEnter, 10}},
    {"NumpadEnter", {platform::ScanEnter, platform::CharEnter}, {platform::ScanEnter, 10}},
    {"Backspace",
     {platform::ScanBackspace, platform::CharBackspace},
     {platform::ScanBackspace, platform::CharCtrlBackspace}},
    {"Escape", {platform::ScanEsc, platform::CharEsc}, Same},
    {"Tab", {platform::ScanTab, platform::CharTab}, Same},
    {"Home", {platform::ScanHome, 0}, {platform::ScanCtrlHome, 0}},
    {"ArrowUp", {platform::ScanUp, 0}, Same},
    {"PageUp", {platform::ScanPgUp, 0}, {platform::ScanCtrlPgUp, 0}},
    {"ArrowLeft", {platform::ScanLeft, 0}, {platform::ScanCtrlLeft, 0}},
    {"ArrowRight", {platform::ScanRight, 0}, {platform::ScanCtrlRight, 0}},
    {"End", {platform::ScanEnd, 0}, {platform::ScanCtrlEnd, 0}},
    {"ArrowDown", {platform::ScanDown, 0}, Same},
    {"PageDown", {platform::ScanPgDn, 0}, {platform::ScanCtrlPgDn, 0}},
    {"Insert", {platform::ScanIns, 0}, Same},
    {"Delete", {platform::ScanDel, 0}, Same},
    {"F1", {platform::ScanF1, 0}, Same},
    {"F2", {platform::ScanF1 + 1, 0}, Same},
    {"F3", {platform::ScanF1 + 2, 0}, Same},
    {"F4", {platform::ScanF1 + 3, 0}, Same},
    {"F5", {platform::ScanF1 + 4, 0}, Same},
    {"F6", {platform::ScanF1 + 5, 0}, Same},
    {"F7", {platform::ScanF1 + 6, 0}, Same},
    {"F8", {platform::ScanF1 + 7, 0}, Same},
    {"F9", {platform::ScanF1 + 8, 0}, Same},
    {"F10", {platform::ScanF10, 0}, Same},
};

// The keypad's keys count only while Num Lock is off, when the browser
// names them by what they do instead of the digit they type.
constexpr PressRow KeypadKeys[] = {
    {"Numpad7", {platform::ScanHome, 0}, {platform::ScanCtrlHome, 0}},
    {"Numpad8", {platform::ScanUp, 0}, Same},
    {"Numpad9", {platform::ScanPgUp, 0}, {platform::ScanCtrlPgUp, 0}},
    {"Numpad4", {platform::ScanLeft, 0}, {platform::ScanCtrlLeft, 0}},
    {"Numpad6", {platform::ScanRight, 0}, {platform::ScanCtrlRight, 0}},
    {"Numpad1", {platform::ScanEnd, 0}, {platform::ScanCtrlEnd, 0}},
    {"Numpad2", {platform::ScanDown, 0}, Same},
    {"Numpad3", {platform::ScanPgDn, 0}, {platform::ScanCtrlPgDn, 0}},
    {"Numpad0", {platform::ScanIns, 0}, Same},
    {"NumpadDecimal", {platform::ScanDel, 0}, Same},
};

// The PC's scan codes of the letter keys A..Z, for Ctrl with a letter.
constexpr uint8_t LetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

template <size_t N>
bool FindPress(const PressRow (&rows)[N], std::string_view code, bool ctrl, platform::KeyEvent& out) {
  for (const PressRow& r : rows) {
    if (r.Code != code) continue;
    const bool own = ctrl && (r.WithCtrl.Scan != 0 || r.WithCtrl.Char != 0);
    out = own ? r.WithCtrl : r.Plain;
    return true;
  }
  return false;
}

// The number of UTF-8 characters in the text (a key's name has several).
size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (const char c : text)
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The letter a..z of a key named "KeyA".."KeyZ", or 0.
char LetterOf(std::string_view code) {
  if (code.size() != 4 || code.substr(0, 3) != "Key" || code[3] < 'A' || code[3] > 'Z') return 0;
  return static_cast<char>(code[3] - 'A' + 'a');
}

}  // namespace

PageKey PcKeyOfPress(std::string_view code, std::string_view key, unsigned mods, platform::KeyEvent& out) {
  const bool ctrl = (mods & ModCtrl) != 0;
  const bool alt = (mods & ModAlt) != 0;
  const char letter = LetterOf(code);
  if (ctrl && (letter == 'c' || code == "Pause")) return PageKey::Break;
  if (code == "Tab" && (mods & ModShift)) {
    out = platform::KeyEvent{15, 0};  // the PC's back tab
    return PageKey::Key;
  }
  if (FindPress(PressKeys, code, ctrl, out)) return PageKey::Key;
  if (Utf8Length(key) > 1 && FindPress(KeypadKeys, code, ctrl, out)) return PageKey::Key;
  // Ctrl with a letter gives the letter's control code, as on the PC
  // (Ctrl+M is 13, Ctrl+H is 8).
  if (ctrl && !alt && letter) {
    out = platform::KeyEvent{LetterScans[letter - 'a'], static_cast<uint8_t>(letter - 'a' + 1)};
    return PageKey::Key;
  }
  // A typed character: one character, not a key's name ("Shift", "Dead").
  // Ctrl with Alt is AltGr on some systems, which types too.
  if (Utf8Length(key) != 1 || (ctrl && !alt)) return PageKey::None;
  std::string bytes;
  if (!platform::Utf8ToCp865(std::string(key), bytes, 0) || bytes.size() != 1) return PageKey::None;
  const uint8_t b = static_cast<uint8_t>(bytes[0]);
  // The codes below 32 and 127 are keys of their own, never typed.
  if (b < 32 || b == 127) return PageKey::None;
  out = platform::KeyEvent{0, b};
  return PageKey::Key;
}

bool PressKey(platform::Pc& pc, std::string_view code, std::string_view key, unsigned mods) {
  platform::KeyEvent pcKey{};
  switch (PcKeyOfPress(code, key, mods, pcKey)) {
    case PageKey::Break: platform::BreakRequested = 1; return true;
    case PageKey::Key: platform::PushKey(pc, pcKey); return true;
    case PageKey::None: return false;
  }
  return false;
}

}  // namespace web

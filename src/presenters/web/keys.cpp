#include "presenters/web/keys.h"

#include <string>

#include "platform/cp865.h"
#include "platform/key_places.h"

namespace web {

namespace {

struct PressRow {
  std::string_view Code;
  platform::KeyPlace Place;
};

// The browser's names of the keyboard's places (what the PC makes of
// each is the platform's table).
constexpr PressRow PressKeys[] = {
    {"Enter", platform::KeyPlace::Enter},
    {"NumpadEnter", platform::KeyPlace::Enter},
    {"Backspace", platform::KeyPlace::Backspace},
    {"Escape", platform::KeyPlace::Escape},
    {"Tab", platform::KeyPlace::Tab},
    {"Home", platform::KeyPlace::Home},
    {"ArrowUp", platform::KeyPlace::Up},
    {"PageUp", platform::KeyPlace::PageUp},
    {"ArrowLeft", platform::KeyPlace::Left},
    {"ArrowRight", platform::KeyPlace::Right},
    {"End", platform::KeyPlace::End},
    {"ArrowDown", platform::KeyPlace::Down},
    {"PageDown", platform::KeyPlace::PageDown},
    {"Insert", platform::KeyPlace::Insert},
    {"Delete", platform::KeyPlace::Delete},
    {"F1", platform::KeyPlace::F1},
    {"F2", platform::KeyPlace::F2},
    {"F3", platform::KeyPlace::F3},
    {"F4", platform::KeyPlace::F4},
    {"F5", platform::KeyPlace::F5},
    {"F6", platform::KeyPlace::F6},
    {"F7", platform::KeyPlace::F7},
    {"F8", platform::KeyPlace::F8},
    {"F9", platform::KeyPlace::F9},
    {"F10", platform::KeyPlace::F10},
};

// The keypad's keys count only while Num Lock is off, when the browser
// names them by what they do instead of the digit they type.
constexpr PressRow KeypadKeys[] = {
    {"Numpad7", platform::KeyPlace::Home},   {"Numpad8", platform::KeyPlace::Up},
    {"Numpad9", platform::KeyPlace::PageUp}, {"Numpad4", platform::KeyPlace::Left},
    {"Numpad6", platform::KeyPlace::Right},  {"Numpad1", platform::KeyPlace::End},
    {"Numpad2", platform::KeyPlace::Down},   {"Numpad3", platform::KeyPlace::PageDown},
    {"Numpad0", platform::KeyPlace::Insert}, {"NumpadDecimal", platform::KeyPlace::Delete},
};

template <size_t N>
bool FindPress(const PressRow (&rows)[N], std::string_view code, bool ctrl, platform::KeyEvent& out) {
  for (const PressRow& r : rows) {
    if (r.Code != code) continue;
    out = platform::PcKeyOfPlace(r.Place, ctrl);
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
    out = platform::BackTab;
    return PageKey::Key;
  }
  if (FindPress(PressKeys, code, ctrl, out)) return PageKey::Key;
  if (Utf8Length(key) > 1 && FindPress(KeypadKeys, code, ctrl, out)) return PageKey::Key;
  // Ctrl with a letter gives the letter's control code, as on the PC
  // (Ctrl+M is 13, Ctrl+H is 8).
  if (ctrl && !alt && letter) {
    out = platform::KeyEvent{platform::LetterScans[letter - 'a'], static_cast<uint8_t>(letter - 'a' + 1)};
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

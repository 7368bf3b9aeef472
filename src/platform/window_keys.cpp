#include "platform/window_keys.h"

#include <string>

#include "platform/cp865.h"
#include "platform/pc_keys.h"

namespace platform {

namespace {

struct PressRow {
  SDL_Scancode Key;
  KeyEvent Plain;
  KeyEvent WithCtrl;
};

constexpr KeyEvent Same{0, 0};  // Ctrl leaves the key as it is

// Keys by their place on the keyboard; the keypad's keys count only while
// Num Lock is off (with it on, they type digits as text).
constexpr PressRow PressKeys[] = {
    {SDL_SCANCODE_RETURN, {ScanEnter, CharEnter}, {ScanEnter, 10}},
    {SDL_SCANCODE_KP_ENTER, {ScanEnter, CharEnter}, {ScanEnter, 10}},
    {SDL_SCANCODE_BACKSPACE, {ScanBackspace, CharBackspace}, {ScanBackspace, CharCtrlBackspace}},
    {SDL_SCANCODE_ESCAPE, {ScanEsc, CharEsc}, Same},
    {SDL_SCANCODE_TAB, {ScanTab, CharTab}, Same},
    {SDL_SCANCODE_HOME, {ScanHome, 0}, {ScanCtrlHome, 0}},
    {SDL_SCANCODE_UP, {ScanUp, 0}, Same},
    {SDL_SCANCODE_PAGEUP, {ScanPgUp, 0}, {ScanCtrlPgUp, 0}},
    {SDL_SCANCODE_LEFT, {ScanLeft, 0}, {ScanCtrlLeft, 0}},
    {SDL_SCANCODE_RIGHT, {ScanRight, 0}, {ScanCtrlRight, 0}},
    {SDL_SCANCODE_END, {ScanEnd, 0}, {ScanCtrlEnd, 0}},
    {SDL_SCANCODE_DOWN, {ScanDown, 0}, Same},
    {SDL_SCANCODE_PAGEDOWN, {ScanPgDn, 0}, {ScanCtrlPgDn, 0}},
    {SDL_SCANCODE_INSERT, {ScanIns, 0}, Same},
    {SDL_SCANCODE_DELETE, {ScanDel, 0}, Same},
    {SDL_SCANCODE_F1, {ScanF1, 0}, Same},
    {SDL_SCANCODE_F2, {ScanF1 + 1, 0}, Same},
    {SDL_SCANCODE_F3, {ScanF1 + 2, 0}, Same},
    {SDL_SCANCODE_F4, {ScanF1 + 3, 0}, Same},
    {SDL_SCANCODE_F5, {ScanF1 + 4, 0}, Same},
    {SDL_SCANCODE_F6, {ScanF1 + 5, 0}, Same},
    {SDL_SCANCODE_F7, {ScanF1 + 6, 0}, Same},
    {SDL_SCANCODE_F8, {ScanF1 + 7, 0}, Same},
    {SDL_SCANCODE_F9, {ScanF1 + 8, 0}, Same},
    {SDL_SCANCODE_F10, {ScanF10, 0}, Same},
};

constexpr PressRow KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, {ScanHome, 0}, {ScanCtrlHome, 0}},
    {SDL_SCANCODE_KP_8, {ScanUp, 0}, Same},
    {SDL_SCANCODE_KP_9, {ScanPgUp, 0}, {ScanCtrlPgUp, 0}},
    {SDL_SCANCODE_KP_4, {ScanLeft, 0}, {ScanCtrlLeft, 0}},
    {SDL_SCANCODE_KP_6, {ScanRight, 0}, {ScanCtrlRight, 0}},
    {SDL_SCANCODE_KP_1, {ScanEnd, 0}, {ScanCtrlEnd, 0}},
    {SDL_SCANCODE_KP_2, {ScanDown, 0}, Same},
    {SDL_SCANCODE_KP_3, {ScanPgDn, 0}, {ScanCtrlPgDn, 0}},
    {SDL_SCANCODE_KP_0, {ScanIns, 0}, Same},
    {SDL_SCANCODE_KP_PERIOD, {ScanDel, 0}, Same},
};

// The PC's scan codes of the letter keys A..Z, for Ctrl with a letter.
constexpr uint8_t LetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

template <size_t N>
bool FindPress(const PressRow (&rows)[N], const SDL_Keysym& key, bool ctrl, KeyEvent& out) {
  for (const PressRow& r : rows) {
    if (r.Key != key.scancode) continue;
    const bool own = ctrl && (r.WithCtrl.Scan != 0 || r.WithCtrl.Char != 0);
    out = own ? r.WithCtrl : r.Plain;
    return true;
  }
  return false;
}

}  // namespace

WindowKey PcKeyOfPress(const SDL_Keysym& key, KeyEvent& out) {
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool alt = (key.mod & (KMOD_ALT | KMOD_MODE)) != 0;
  if (ctrl && (key.sym == SDLK_c || key.scancode == SDL_SCANCODE_PAUSE)) return WindowKey::Break;
  if (key.scancode == SDL_SCANCODE_TAB && (key.mod & KMOD_SHIFT)) {
    out = KeyEvent{15, 0};  // the PC's back tab
    return WindowKey::Key;
  }
  if (FindPress(PressKeys, key, ctrl, out)) return WindowKey::Key;
  if (!(key.mod & KMOD_NUM) && FindPress(KeypadKeys, key, ctrl, out)) return WindowKey::Key;
  // Ctrl with a letter gives the letter's control code, as on the PC
  // (Ctrl+M is 13, Ctrl+H is 8); such keys bring no text input.
  if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z && key.scancode >= SDL_SCANCODE_A &&
      key.scancode <= SDL_SCANCODE_Z) {
    out = KeyEvent{LetterScans[key.scancode - SDL_SCANCODE_A], static_cast<uint8_t>(key.sym - SDLK_a + 1)};
    return WindowKey::Key;
  }
  return WindowKey::None;
}

void PushTypedText(Pc& pc, const char* utf8) {
  std::string bytes;
  if (!Utf8ToCp865(utf8, bytes, 0)) return;
  for (const char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    // The codes below 32 and 127 are keys of their own (Enter, Backspace,
    // Ctrl+Backspace, ...), never typed characters.
    if (b >= 32 && b != 127) PushKey(pc, KeyEvent{0, b});
  }
}

}  // namespace platform

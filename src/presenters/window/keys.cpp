#include "presenters/window/keys.h"

#include <string>

#include "platform/cp865.h"
#include "platform/pc_keys.h"

namespace window {

namespace {

struct PressRow {
  SDL_Scancode Key;
  platform::KeyEvent Plain;
  platform::KeyEvent WithCtrl;
};

constexpr platform::KeyEvent Same{0, 0};  // Ctrl leaves the key as it is

// Keys by their place on the keyboard; the keypad's keys count only while
// Num Lock is off (with it on, they type digits as text).
constexpr PressRow PressKeys[] = {
    {SDL_SCANCODE_RETURN, {platform::ScanEnter, platform::CharEnter}, {platform::ScanEnter, 10}},
    {SDL_SCANCODE_KP_ENTER, {platform::ScanEnter, platform::CharEnter}, {platform::ScanEnter, 10}},
    {SDL_SCANCODE_BACKSPACE,
     {platform::ScanBackspace, platform::CharBackspace},
     {platform::ScanBackspace, platform::CharCtrlBackspace}},
    {SDL_SCANCODE_ESCAPE, {platform::ScanEsc, platform::CharEsc}, Same},
    {SDL_SCANCODE_TAB, {platform::ScanTab, platform::CharTab}, Same},
    {SDL_SCANCODE_HOME, {platform::ScanHome, 0}, {platform::ScanCtrlHome, 0}},
    {SDL_SCANCODE_UP, {platform::ScanUp, 0}, Same},
    {SDL_SCANCODE_PAGEUP, {platform::ScanPgUp, 0}, {platform::ScanCtrlPgUp, 0}},
    {SDL_SCANCODE_LEFT, {platform::ScanLeft, 0}, {platform::ScanCtrlLeft, 0}},
    {SDL_SCANCODE_RIGHT, {platform::ScanRight, 0}, {platform::ScanCtrlRight, 0}},
    {SDL_SCANCODE_END, {platform::ScanEnd, 0}, {platform::ScanCtrlEnd, 0}},
    {SDL_SCANCODE_DOWN, {platform::ScanDown, 0}, Same},
    {SDL_SCANCODE_PAGEDOWN, {platform::ScanPgDn, 0}, {platform::ScanCtrlPgDn, 0}},
    {SDL_SCANCODE_INSERT, {platform::ScanIns, 0}, Same},
    {SDL_SCANCODE_DELETE, {platform::ScanDel, 0}, Same},
    {SDL_SCANCODE_F1, {platform::ScanF1, 0}, Same},
    {SDL_SCANCODE_F2, {platform::ScanF1 + 1, 0}, Same},
    {SDL_SCANCODE_F3, {platform::ScanF1 + 2, 0}, Same},
    {SDL_SCANCODE_F4, {platform::ScanF1 + 3, 0}, Same},
    {SDL_SCANCODE_F5, {platform::ScanF1 + 4, 0}, Same},
    {SDL_SCANCODE_F6, {platform::ScanF1 + 5, 0}, Same},
    {SDL_SCANCODE_F7, {platform::ScanF1 + 6, 0}, Same},
    {SDL_SCANCODE_F8, {platform::ScanF1 + 7, 0}, Same},
    {SDL_SCANCODE_F9, {platform::ScanF1 + 8, 0}, Same},
    {SDL_SCANCODE_F10, {platform::ScanF10, 0}, Same},
};

constexpr PressRow KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, {platform::ScanHome, 0}, {platform::ScanCtrlHome, 0}},
    {SDL_SCANCODE_KP_8, {platform::ScanUp, 0}, Same},
    {SDL_SCANCODE_KP_9, {platform::ScanPgUp, 0}, {platform::ScanCtrlPgUp, 0}},
    {SDL_SCANCODE_KP_4, {platform::ScanLeft, 0}, {platform::ScanCtrlLeft, 0}},
    {SDL_SCANCODE_KP_6, {platform::ScanRight, 0}, {platform::ScanCtrlRight, 0}},
    {SDL_SCANCODE_KP_1, {platform::ScanEnd, 0}, {platform::ScanCtrlEnd, 0}},
    {SDL_SCANCODE_KP_2, {platform::ScanDown, 0}, Same},
    {SDL_SCANCODE_KP_3, {platform::ScanPgDn, 0}, {platform::ScanCtrlPgDn, 0}},
    {SDL_SCANCODE_KP_0, {platform::ScanIns, 0}, Same},
    {SDL_SCANCODE_KP_PERIOD, {platform::ScanDel, 0}, Same},
};

// The PC's scan codes of the letter keys A..Z, for Ctrl with a letter.
constexpr uint8_t LetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

template <size_t N>
bool FindPress(const PressRow (&rows)[N], const SDL_Keysym& key, bool ctrl, platform::KeyEvent& out) {
  for (const PressRow& r : rows) {
    if (r.Key != key.scancode) continue;
    const bool own = ctrl && (r.WithCtrl.Scan != 0 || r.WithCtrl.Char != 0);
    out = own ? r.WithCtrl : r.Plain;
    return true;
  }
  return false;
}

}  // namespace

WindowKey PcKeyOfPress(const SDL_Keysym& key, platform::KeyEvent& out) {
  const bool ctrl = (key.mod & KMOD_CTRL) != 0;
  const bool alt = (key.mod & (KMOD_ALT | KMOD_MODE)) != 0;
  if (ctrl && (key.sym == SDLK_c || key.scancode == SDL_SCANCODE_PAUSE)) return WindowKey::Break;
  if (key.scancode == SDL_SCANCODE_TAB && (key.mod & KMOD_SHIFT)) {
    out = platform::KeyEvent{15, 0};  // the PC's back tab
    return WindowKey::Key;
  }
  if (FindPress(PressKeys, key, ctrl, out)) return WindowKey::Key;
  if (!(key.mod & KMOD_NUM) && FindPress(KeypadKeys, key, ctrl, out)) return WindowKey::Key;
  // Ctrl with a letter gives the letter's control code, as on the PC
  // (Ctrl+M is 13, Ctrl+H is 8); such keys bring no text input.
  if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z && key.scancode >= SDL_SCANCODE_A &&
      key.scancode <= SDL_SCANCODE_Z) {
    out = platform::KeyEvent{LetterScans[key.scancode - SDL_SCANCODE_A], static_cast<uint8_t>(key.sym - SDLK_a + 1)};
    return WindowKey::Key;
  }
  return WindowKey::None;
}

void PushTypedText(platform::Pc& pc, const char* utf8) {
  std::string bytes;
  if (!platform::Utf8ToCp865(utf8, bytes, 0)) return;
  for (const char c : bytes) {
    const uint8_t b = static_cast<uint8_t>(c);
    // The codes below 32 and 127 are keys of their own (Enter, Backspace,
    // Ctrl+Backspace, ...), never typed characters.
    if (b >= 32 && b != 127) platform::PushKey(pc, platform::KeyEvent{0, b});
  }
}

}  // namespace window

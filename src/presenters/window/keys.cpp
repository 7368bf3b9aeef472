#include "presenters/window/keys.h"

#include <string>

#include "platform/cp865.h"
#include "platform/key_places.h"

namespace window {

namespace {

struct PressRow {
  SDL_Scancode Key;
  platform::KeyPlace Place;
};

// SDL's names of the keyboard's places (what the PC makes of each is the
// platform's table); the keypad's keys count only while Num Lock is off
// (with it on, they type digits as text).
constexpr PressRow PressKeys[] = {
    {SDL_SCANCODE_RETURN, platform::KeyPlace::Enter},
    {SDL_SCANCODE_KP_ENTER, platform::KeyPlace::Enter},
    {SDL_SCANCODE_BACKSPACE, platform::KeyPlace::Backspace},
    {SDL_SCANCODE_ESCAPE, platform::KeyPlace::Escape},
    {SDL_SCANCODE_TAB, platform::KeyPlace::Tab},
    {SDL_SCANCODE_HOME, platform::KeyPlace::Home},
    {SDL_SCANCODE_UP, platform::KeyPlace::Up},
    {SDL_SCANCODE_PAGEUP, platform::KeyPlace::PageUp},
    {SDL_SCANCODE_LEFT, platform::KeyPlace::Left},
    {SDL_SCANCODE_RIGHT, platform::KeyPlace::Right},
    {SDL_SCANCODE_END, platform::KeyPlace::End},
    {SDL_SCANCODE_DOWN, platform::KeyPlace::Down},
    {SDL_SCANCODE_PAGEDOWN, platform::KeyPlace::PageDown},
    {SDL_SCANCODE_INSERT, platform::KeyPlace::Insert},
    {SDL_SCANCODE_DELETE, platform::KeyPlace::Delete},
    {SDL_SCANCODE_F1, platform::KeyPlace::F1},
    {SDL_SCANCODE_F2, platform::KeyPlace::F2},
    {SDL_SCANCODE_F3, platform::KeyPlace::F3},
    {SDL_SCANCODE_F4, platform::KeyPlace::F4},
    {SDL_SCANCODE_F5, platform::KeyPlace::F5},
    {SDL_SCANCODE_F6, platform::KeyPlace::F6},
    {SDL_SCANCODE_F7, platform::KeyPlace::F7},
    {SDL_SCANCODE_F8, platform::KeyPlace::F8},
    {SDL_SCANCODE_F9, platform::KeyPlace::F9},
    {SDL_SCANCODE_F10, platform::KeyPlace::F10},
};

constexpr PressRow KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, platform::KeyPlace::Home},   {SDL_SCANCODE_KP_8, platform::KeyPlace::Up},
    {SDL_SCANCODE_KP_9, platform::KeyPlace::PageUp}, {SDL_SCANCODE_KP_4, platform::KeyPlace::Left},
    {SDL_SCANCODE_KP_6, platform::KeyPlace::Right},  {SDL_SCANCODE_KP_1, platform::KeyPlace::End},
    {SDL_SCANCODE_KP_2, platform::KeyPlace::Down},   {SDL_SCANCODE_KP_3, platform::KeyPlace::PageDown},
    {SDL_SCANCODE_KP_0, platform::KeyPlace::Insert}, {SDL_SCANCODE_KP_PERIOD, platform::KeyPlace::Delete},
};

template <size_t N>
bool FindPress(const PressRow (&rows)[N], const SDL_Keysym& key, bool ctrl, platform::KeyEvent& out) {
  for (const PressRow& r : rows) {
    if (r.Key != key.scancode) continue;
    out = platform::PcKeyOfPlace(r.Place, ctrl);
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
    out = platform::BackTab;
    return WindowKey::Key;
  }
  if (FindPress(PressKeys, key, ctrl, out)) return WindowKey::Key;
  if (!(key.mod & KMOD_NUM) && FindPress(KeypadKeys, key, ctrl, out)) return WindowKey::Key;
  // Ctrl with a letter gives the letter's control code, as on the PC
  // (Ctrl+M is 13, Ctrl+H is 8); such keys bring no text input.
  if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z && key.scancode >= SDL_SCANCODE_A &&
      key.scancode <= SDL_SCANCODE_Z) {
    out = platform::KeyEvent{platform::LetterScans[key.scancode - SDL_SCANCODE_A],
                             static_cast<uint8_t>(key.sym - SDLK_a + 1)};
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

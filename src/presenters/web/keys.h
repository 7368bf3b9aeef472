// The page's keyboard: the browser's key-down events turned into the PC's
// (scan code, character code) pairs, as the window turns SDL's keys.
#pragma once
#include <string_view>

#include "platform/keyboard.h"

namespace web {

// The modifier state of a key-down event, as the page passes it on.
enum KeyModifier : unsigned { ModCtrl = 1, ModShift = 2, ModAlt = 4 };

enum class PageKey { None, Key, Break };

// One key-down event: `code` names the key's place on the keyboard
// (KeyboardEvent.code: "Enter", "Numpad7", "KeyC"), `key` what it types
// or its name (KeyboardEvent.key: "å", "Home"), as UTF-8. Break for Ctrl+C
// and Ctrl+Pause; None for a key the PC has no pair for.
PageKey PcKeyOfPress(std::string_view code, std::string_view key, unsigned mods, platform::KeyEvent& out);

// Acts on a key-down event: queues its PC key or requests the break. True
// when the key was the program's, so that the browser's own action for it
// (a shortcut, scrolling, going back) is kept from happening.
bool PressKey(platform::Pc& pc, std::string_view code, std::string_view key, unsigned mods);

}  // namespace web

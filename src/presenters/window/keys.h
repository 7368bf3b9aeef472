// The window's keyboard: SDL's key and text events turned into the PC's
// (scan code, character code) pairs.
#pragma once
#include <SDL.h>

#include "platform/keyboard.h"

namespace window {

enum class WindowKey { None, Key, Break };

// A key press without text of its own (Enter, the arrows, F1..F10, Ctrl
// with a letter, ...). Break for Ctrl+C and Ctrl+Pause; None for a key that
// arrives as text input or that the PC has no pair for.
WindowKey PcKeyOfPress(const SDL_Keysym& key, platform::KeyEvent& out);

// Queues typed text (UTF-8) as characters of code page 865; a character
// the code page lacks is dropped.
void PushTypedText(platform::Pc& pc, const char* utf8);

}  // namespace window

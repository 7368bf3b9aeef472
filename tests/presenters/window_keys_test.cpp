// The window's keys as the program receives them: SDL key presses and typed
// text turned into the PC's (scan code, character code) pairs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "presenters/window/keys.h"

using namespace platform;
using namespace window;

namespace {

// Checks the two routes by which typing reaches the program. PcKeyOfPress sorts one SDL press into
// Key, Break or None and hands back the pair through its second argument; PushTypedText converts
// UTF-8 text and queues the characters in a Pc. Press builds the input for the first route, with
// the fields it is not given left zero. A plain letter answers None on the first route because its
// character arrives on the second.
SDL_Keysym Press(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod) {
  SDL_Keysym k{};
  k.scancode = scancode;
  k.sym = sym;
  k.mod = mod;
  return k;
}

// The table pins what modifiers do to a pair. Ctrl+Home gives scan code 119 where Home alone gives
// 71, and Shift+Tab keeps 15 but loses its character 9. Keypad 7 acts as Home only while Num Lock
// is off. Ctrl with a letter gives the letter's place in the alphabet, so Ctrl+M is {50, 13}, but
// Ctrl+C is a Break and Ctrl+Alt+H is None.
TEST(WindowKeys, PressesBecomeThePcsPairs) {
  struct Case {
    const char* id;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    WindowKey want;
    // Compared only when want is Key; the {0, 0} beside Break and None is a filler.
    KeyEvent pair;
  } cases[] = {
      {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, WindowKey::Key, {28, 13}},
      {"keypad-enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, WindowKey::Key, {28, 13}},
      {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, WindowKey::Key, {14, 8}},
      {"ctrl-backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LCTRL, WindowKey::Key, {14, 127}},
      {"esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, WindowKey::Key, {1, 27}},
      {"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, WindowKey::Key, {15, 9}},
      {"shift-tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, WindowKey::Key, {15, 0}},
      {"home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, WindowKey::Key, {71, 0}},
      {"shift-home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_LSHIFT, WindowKey::Key, {71, 0}},
      {"ctrl-home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_RCTRL, WindowKey::Key, {119, 0}},
      {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, WindowKey::Key, {72, 0}},
      {"pgup", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, WindowKey::Key, {73, 0}},
      {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, WindowKey::Key, {75, 0}},
      {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, WindowKey::Key, {77, 0}},
      {"end", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, WindowKey::Key, {79, 0}},
      {"ctrl-end", SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL, WindowKey::Key, {117, 0}},
      {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, WindowKey::Key, {80, 0}},
      {"pgdn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, WindowKey::Key, {81, 0}},
      {"ins", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, WindowKey::Key, {82, 0}},
      {"del", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, WindowKey::Key, {83, 0}},
      {"f1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, WindowKey::Key, {59, 0}},
      {"f10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, WindowKey::Key, {68, 0}},
      {"f11-has-no-pair", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, WindowKey::None, {0, 0}},
      {"keypad-7-is-home", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, WindowKey::Key, {71, 0}},
      {"keypad-1-ctrl-is-ctrl-end", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_LCTRL, WindowKey::Key, {117, 0}},
      {"keypad-period-is-del", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NONE, WindowKey::Key, {83, 0}},
      {"keypad-7-num-lock-types", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, WindowKey::None, {0, 0}},
      {"ctrl-c", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, WindowKey::Break, {0, 0}},
      {"ctrl-pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_RCTRL, WindowKey::Break, {0, 0}},
      {"pause-alone", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, WindowKey::None, {0, 0}},
      {"ctrl-m", SDL_SCANCODE_M, SDLK_m, KMOD_LCTRL, WindowKey::Key, {50, 13}},
      {"ctrl-h", SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL, WindowKey::Key, {35, 8}},
      {"ctrl-alt-h", SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL | KMOD_LALT, WindowKey::None, {0, 0}},
      {"letter-comes-as-text", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, WindowKey::None, {0, 0}},
  };
  for (const Case& c : cases) {
    // Set anew for each case, so a pair left by the case before cannot pass for this one's.
    KeyEvent got{0, 0};
    EXPECT_EQ(PcKeyOfPress(Press(c.scancode, c.sym, c.mod), got), c.want) << c.id;
    if (c.want != WindowKey::Key) continue;
    EXPECT_EQ(got.Scan, c.pair.Scan) << c.id;
    EXPECT_EQ(got.Char, c.pair.Char) << c.id;
  }
}

// One character may take several UTF-8 bytes but is queued as one code: C3 B8 becomes 9B. What has
// no code is skipped without ending the text, so the b after the euro sign still arrives. The
// smiley and the house do have places in the code page, 1 and 127, but those are control codes,
// and 127 is what Ctrl+Backspace sends.
TEST(WindowKeys, TypedTextBecomesCodePage865Characters) {
  struct Case {
    const char* id;
    std::string utf8;
    std::string want;  // the character codes queued, each with scan code 0
  } cases[] = {
      {"ascii", "X*SIN(X)", "X*SIN(X)"},
      {"danish", "\xC3\xA6\xC3\xB8\xC3\xA5\xC3\x86\xC3\x98\xC3\x85", "\x91\x9B\x86\x92\x9D\x8F"},
      {"without-a-byte-dropped",
       "a\xE2\x82\xAC"
       "b",
       "ab"},                                                                 // the euro sign
      {"pictures-of-control-codes-dropped", "\xE2\x98\xBA\xE2\x8C\x82", ""},  // smiley, house
      {"not-utf8", "\xFF", ""},
  };
  for (const Case& c : cases) {
    // A new Pc for each case keeps characters queued by an earlier one out of the count.
    auto pc = std::make_unique<Pc>();
    ResetPc(*pc, nullptr);
    PushTypedText(*pc, c.utf8.c_str());
    std::string got;
    for (int i = 0; i < pc->Keys.Count; ++i) {
      // The queue is a ring: Head is the oldest entry, and the remainder wraps the index past the
      // end of the array. Reading this way removes nothing.
      const KeyEvent& k = pc->Keys.Queue[(pc->Keys.Head + i) % KeyQueueSize];
      EXPECT_EQ(k.Scan, 0) << c.id;
      got += static_cast<char>(k.Char);
    }
    EXPECT_EQ(got, c.want) << c.id;
  }
}

}  // namespace

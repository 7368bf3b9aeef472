// The web page's keys as the program receives them: the browser's key-down
// events (the key's place and what it types) turned into the PC's (scan
// code, character code) pairs, as the window turns SDL's.
#include <gtest/gtest.h>

#include <memory>

#include "platform/pc.h"
#include "presenters/script/presenter.h"
#include "presenters/web/keys.h"

using namespace platform;
using namespace web;

namespace {

// Each case gives the key's place, what it types and the modifiers held. The table fixes which of
// them decides: editing and function keys give a scan code that Ctrl may change (Home 71,
// Ctrl-Home 119), while typed text gives scan code 0 and its character. On the keypad what is
// typed decides, so Numpad7 is 71 as "Home" but the character '7' as "7". Ctrl with a letter gives
// its number in the alphabet, m being 13, except Ctrl-C, which is a break. Ctrl and Alt together
// still type, since AltGr may arrive that way.
TEST(WebKeys, KeyDownsBecomeThePcsPairs) {
  struct Case {
    const char* id;
    const char* code;
    // UTF-8 as the browser reports it: a single character for a typing key, otherwise a name such
    // as "Dead" or "Shift". The two bytes C3 A6 become the PC's one byte 145; the euro sign has
    // none and gives no key.
    const char* key;
    unsigned mods;
    PageKey want;
    // Scan code, then character code. It counts only where want is Key; the zeros in the other
    // cases are fillers.
    KeyEvent pair;
  } cases[] = {
      {"enter", "Enter", "Enter", 0, PageKey::Key, {28, 13}},
      {"ctrl-enter", "Enter", "Enter", ModCtrl, PageKey::Key, {28, 10}},
      {"keypad-enter", "NumpadEnter", "Enter", 0, PageKey::Key, {28, 13}},
      {"backspace", "Backspace", "Backspace", 0, PageKey::Key, {14, 8}},
      {"ctrl-backspace", "Backspace", "Backspace", ModCtrl, PageKey::Key, {14, 127}},
      {"esc", "Escape", "Escape", 0, PageKey::Key, {1, 27}},
      {"tab", "Tab", "Tab", 0, PageKey::Key, {15, 9}},
      {"shift-tab", "Tab", "Tab", ModShift, PageKey::Key, {15, 0}},
      {"home", "Home", "Home", 0, PageKey::Key, {71, 0}},
      {"ctrl-home", "Home", "Home", ModCtrl, PageKey::Key, {119, 0}},
      {"up", "ArrowUp", "ArrowUp", 0, PageKey::Key, {72, 0}},
      {"pgup", "PageUp", "PageUp", 0, PageKey::Key, {73, 0}},
      {"left", "ArrowLeft", "ArrowLeft", 0, PageKey::Key, {75, 0}},
      {"ctrl-right", "ArrowRight", "ArrowRight", ModCtrl, PageKey::Key, {116, 0}},
      {"end", "End", "End", 0, PageKey::Key, {79, 0}},
      {"ctrl-end", "End", "End", ModCtrl, PageKey::Key, {117, 0}},
      {"down", "ArrowDown", "ArrowDown", 0, PageKey::Key, {80, 0}},
      {"pgdn", "PageDown", "PageDown", 0, PageKey::Key, {81, 0}},
      {"ins", "Insert", "Insert", 0, PageKey::Key, {82, 0}},
      {"del", "Delete", "Delete", 0, PageKey::Key, {83, 0}},
      {"f1", "F1", "F1", 0, PageKey::Key, {59, 0}},
      {"f5-is-the-pcs-not-a-reload", "F5", "F5", 0, PageKey::Key, {63, 0}},
      {"f10", "F10", "F10", 0, PageKey::Key, {68, 0}},
      {"f12-has-no-pair", "F12", "F12", 0, PageKey::None, {0, 0}},
      {"keypad-7-is-home", "Numpad7", "Home", 0, PageKey::Key, {71, 0}},
      {"keypad-1-ctrl-is-ctrl-end", "Numpad1", "End", ModCtrl, PageKey::Key, {117, 0}},
      {"keypad-period-is-del", "NumpadDecimal", "Delete", 0, PageKey::Key, {83, 0}},
      {"keypad-7-num-lock-types", "Numpad7", "7", 0, PageKey::Key, {0, '7'}},
      {"ctrl-c", "KeyC", "c", ModCtrl, PageKey::Break, {0, 0}},
      {"ctrl-shift-c", "KeyC", "C", ModCtrl | ModShift, PageKey::Break, {0, 0}},
      {"ctrl-pause", "Pause", "Cancel", ModCtrl, PageKey::Break, {0, 0}},
      {"pause-alone", "Pause", "Pause", 0, PageKey::None, {0, 0}},
      {"ctrl-m", "KeyM", "m", ModCtrl, PageKey::Key, {50, 13}},
      {"ctrl-h", "KeyH", "h", ModCtrl, PageKey::Key, {35, 8}},
      {"letter", "KeyA", "a", 0, PageKey::Key, {0, 'a'}},
      {"capital", "KeyA", "A", ModShift, PageKey::Key, {0, 'A'}},
      {"space", "Space", " ", 0, PageKey::Key, {0, ' '}},
      {"star", "NumpadMultiply", "*", 0, PageKey::Key, {0, '*'}},
      {"ae", "Quote", "\xc3\xa6", 0, PageKey::Key, {0, 145}},
      {"oe", "Semicolon", "\xc3\xb8", 0, PageKey::Key, {0, 155}},
      {"aa", "BracketLeft", "\xc3\xa5", 0, PageKey::Key, {0, 134}},
      {"AE", "Quote", "\xc3\x86", ModShift, PageKey::Key, {0, 146}},
      {"OE", "Semicolon", "\xc3\x98", ModShift, PageKey::Key, {0, 157}},
      {"AA", "BracketLeft", "\xc3\x85", ModShift, PageKey::Key, {0, 143}},
      {"altgr-at-as-ctrl-alt", "Digit2", "@", ModCtrl | ModAlt, PageKey::Key, {0, '@'}},
      {"ctrl-digit", "Digit2", "2", ModCtrl, PageKey::None, {0, 0}},
      {"euro-has-no-byte", "KeyE", "\xe2\x82\xac", ModCtrl | ModAlt, PageKey::None, {0, 0}},
      {"dead-key", "BracketRight", "Dead", 0, PageKey::None, {0, 0}},
      {"shift-alone", "ShiftLeft", "Shift", ModShift, PageKey::None, {0, 0}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so a pair left from the case before cannot satisfy this one.
    KeyEvent got{0, 0};
    EXPECT_EQ(PcKeyOfPress(c.code, c.key, c.mods, got), c.want) << c.id;
    // For None and Break only the result is checked, not what the call leaves in the pair.
    if (c.want != PageKey::Key) continue;
    EXPECT_EQ(got.Scan, c.pair.Scan) << c.id;
    EXPECT_EQ(got.Char, c.pair.Char) << c.id;
  }
}

// What the page keeps from the browser is what the program took: a key
// queued, or the break requested; anything else is the browser's.
TEST(WebKeys, PressesReachTheKeyboard) {
  // Declared before the Pc that is given its address, so that it is destroyed after it.
  script::ScriptPresenter script;
  auto pc = std::make_unique<Pc>();
  ResetPc(*pc, &script);
  // This flag is a global outside the Pc, so a new Pc alone is no reason to expect it clear; it is
  // set to 0 here and again at the end, to keep this test and others apart.
  BreakRequested = 0;
  EXPECT_TRUE(PressKey(*pc, "Insert", "Insert", 0));
  EXPECT_TRUE(PressKey(*pc, "KeyX", "x", 0));
  EXPECT_FALSE(PressKey(*pc, "F12", "F12", 0));
  // Insert and x are queued; F12, which has no pair, was refused and added nothing.
  EXPECT_EQ(pc->Keys.Count, 2);
  // Insert does two things: it flips the toggle bit in the shift state and is still queued as a
  // key, read back below as scan code 82.
  EXPECT_EQ(ShiftState(*pc) & InsertToggleBit, InsertToggleBit);
  // Each read takes the oldest pair out of the queue, so these two lines must stay in the order of
  // the presses.
  EXPECT_EQ(ReadKeyPair(*pc).Scan, 82);
  EXPECT_EQ(ReadKeyPair(*pc).Char, 'x');
  EXPECT_EQ(BreakRequested, 0);
  // A break counts as taken although it has no pair, so the result is true and the page keeps
  // Ctrl-C from the browser.
  EXPECT_TRUE(PressKey(*pc, "KeyC", "c", ModCtrl));
  EXPECT_EQ(BreakRequested, 1);
  BreakRequested = 0;
}

}  // namespace

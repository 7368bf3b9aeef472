// The keys of a keyboard by their place, as the PC gives them: what each
// key sends alone and with Ctrl. The window and the web page name the
// places in their own terms (SDL's scan codes, the browser's key codes)
// and read what the PC makes of them here.
#pragma once
#include <cstdint>

#include "platform/pc_keys.h"

namespace platform {

enum class KeyPlace : uint8_t {
  Enter,
  Backspace,
  Escape,
  Tab,
  Home,
  Up,
  PageUp,
  Left,
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
};

struct PlaceKeys {
  KeyEvent Plain;
  KeyEvent WithCtrl;  // {0, 0}: Ctrl leaves the key as it is
};

constexpr KeyEvent SameWithCtrl{0, 0};

// In the order of KeyPlace.
constexpr PlaceKeys KeysOfPlaces[] = {
    {{ScanEnter, CharEnter}, {ScanEnter, 10}},
    {{ScanBackspace, CharBackspace}, {ScanBackspace, CharCtrlBackspace}},
    {{ScanEsc, CharEsc}, SameWithCtrl},
    {{ScanTab, CharTab}, SameWithCtrl},
    {{ScanHome, 0}, {ScanCtrlHome, 0}},
    {{ScanUp, 0}, SameWithCtrl},
    {{ScanPgUp, 0}, {ScanCtrlPgUp, 0}},
    {{ScanLeft, 0}, {ScanCtrlLeft, 0}},
    {{ScanRight, 0}, {ScanCtrlRight, 0}},
    {{ScanEnd, 0}, {ScanCtrlEnd, 0}},
    {{ScanDown, 0}, SameWithCtrl},
    {{ScanPgDn, 0}, {ScanCtrlPgDn, 0}},
    {{ScanIns, 0}, SameWithCtrl},
    {{ScanDel, 0}, SameWithCtrl},
    {{ScanF1, 0}, SameWithCtrl},
    {{ScanF1 + 1, 0}, SameWithCtrl},
    {{ScanF1 + 2, 0}, SameWithCtrl},
    {{ScanF1 + 3, 0}, SameWithCtrl},
    {{ScanF1 + 4, 0}, SameWithCtrl},
    {{ScanF1 + 5, 0}, SameWithCtrl},
    {{ScanF1 + 6, 0}, SameWithCtrl},
    {{ScanF1 + 7, 0}, SameWithCtrl},
    {{ScanF1 + 8, 0}, SameWithCtrl},
    {{ScanF10, 0}, SameWithCtrl},
};
static_assert(sizeof KeysOfPlaces / sizeof KeysOfPlaces[0] == static_cast<int>(KeyPlace::F10) + 1);

constexpr KeyEvent PcKeyOfPlace(KeyPlace place, bool ctrl) {
  const PlaceKeys& k = KeysOfPlaces[static_cast<int>(place)];
  const bool own = ctrl && (k.WithCtrl.Scan != 0 || k.WithCtrl.Char != 0);
  return own ? k.WithCtrl : k.Plain;
}

// Shift+Tab: the PC's back tab.
constexpr KeyEvent BackTab{ScanTab, 0};

// The PC's scan codes of the letter keys A..Z, for Ctrl with a letter.
constexpr uint8_t LetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace platform

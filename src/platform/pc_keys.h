// The PC's keys as its keyboard delivers them: a scan code and a character
// code, 0 for the keys that have no character. The one table of the keys
// the program and its presenters name.
#pragma once
#include <cstdint>

#include "platform/keyboard.h"

namespace platform {

enum ScanCode : uint8_t {
  ScanEsc = 1,
  ScanBackspace = 14,
  ScanTab = 15,
  ScanEnter = 28,
  ScanF1 = 59,
  ScanF10 = 68,
  ScanHome = 71,
  ScanUp = 72,
  ScanPgUp = 73,
  ScanLeft = 75,
  ScanRight = 77,
  ScanEnd = 79,
  ScanDown = 80,
  ScanPgDn = 81,
  ScanIns = 82,
  ScanDel = 83,
  ScanCtrlLeft = 115,
  ScanCtrlRight = 116,
  ScanCtrlEnd = 117,
  ScanCtrlPgDn = 118,
  ScanCtrlHome = 119,
  ScanCtrlPgUp = 132,
};

enum CharCode : uint8_t {
  CharBackspace = 8,
  CharTab = 9,
  CharEnter = 13,
  CharEsc = 27,
  CharCtrlBackspace = 127,
};

struct NamedPcKey {
  const char* Name;
  KeyEvent Key;
};

constexpr NamedPcKey PcKeys[] = {
    {"Enter", {ScanEnter, CharEnter}},
    {"Esc", {ScanEsc, CharEsc}},
    {"BS", {ScanBackspace, CharBackspace}},
    {"C-BS", {ScanBackspace, CharCtrlBackspace}},
    {"Tab", {ScanTab, CharTab}},
    {"Home", {ScanHome, 0}},
    {"Up", {ScanUp, 0}},
    {"PgUp", {ScanPgUp, 0}},
    {"Left", {ScanLeft, 0}},
    {"Right", {ScanRight, 0}},
    {"End", {ScanEnd, 0}},
    {"Down", {ScanDown, 0}},
    {"PgDn", {ScanPgDn, 0}},
    {"Ins", {ScanIns, 0}},
    {"Del", {ScanDel, 0}},
    {"F1", {ScanF1, 0}},
    {"F2", {ScanF1 + 1, 0}},
    {"F3", {ScanF1 + 2, 0}},
    {"F4", {ScanF1 + 3, 0}},
    {"F5", {ScanF1 + 4, 0}},
    {"F6", {ScanF1 + 5, 0}},
    {"F7", {ScanF1 + 6, 0}},
    {"F8", {ScanF1 + 7, 0}},
    {"F9", {ScanF1 + 8, 0}},
    {"F10", {ScanF10, 0}},
    {"C-Home", {ScanCtrlHome, 0}},
    {"C-End", {ScanCtrlEnd, 0}},
};

}  // namespace platform

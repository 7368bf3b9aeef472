// The PC keyboard: a queue of key events as (scan code, character code)
// pairs, the shift state whose bit 7 is the Insert toggle, and the break
// flag that Ctrl+C (Ctrl+Break) raises asynchronously.
#pragma once
#include <csignal>
#include <cstdint>

namespace platform {

struct Pc;

struct KeyEvent {
  uint8_t Scan;
  uint8_t Char;
};

constexpr int KeyQueueSize = 256;
constexpr uint8_t InsertToggleBit = 0x80;

struct Keyboard {
  KeyEvent Queue[KeyQueueSize];
  int Head;          // index of the oldest event
  int Count;         // events waiting
  bool ScanPending;  // ReadKey returned 0 and owes the scan code
  uint8_t PendingScan;
  uint8_t ShiftState;  // bit 7: Insert toggle
};

// Set by the signal handler (terminal) or the window on Ctrl+C / Ctrl+Pause,
// and read by the key reads, the text output and the file writes, which
// end the program on it. The one global of the platform: the program's
// state and its PC are records passed by reference.
extern volatile std::sig_atomic_t BreakRequested;

void ResetKeyboard(Keyboard& keys);
// A presenter puts a key in the queue; an Ins key flips the Insert toggle as
// it enters. A full queue drops the key.
void PushKey(Pc& pc, KeyEvent key);
bool KeyWaiting(const Pc& pc);
// Waits for a key (the presenter shows the screen meanwhile) and returns its
// character code, or 0 and then its scan code on the next call.
uint8_t ReadKey(Pc& pc);
// Waits for a key and returns the whole pair (the field editor's way).
KeyEvent ReadKeyPair(Pc& pc);
uint8_t ShiftState(const Pc& pc);
// Ends the program (exit code 0) when a break has been requested, after
// discarding the keys typed ahead.
void CheckBreak(Pc& pc);

}  // namespace platform

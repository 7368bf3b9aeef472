/*
 * Key events wait in a ring buffer that both read calls empty oldest first, blocking in the
 * presenter when none is left; the reads share the pending scan code, so either can finish a key
 * ReadKey has half delivered.
 */
#include "platform/keyboard.h"

#include "platform/pc.h"
#include "platform/pc_keys.h"

namespace platform {

volatile std::sig_atomic_t BreakRequested = 0;

void ResetKeyboard(Keyboard& keys) {
  keys.Head = 0;
  keys.Count = 0;
  keys.ScanPending = false;
  keys.PendingScan = 0;
  keys.ShiftState = 0;
}

void PushKey(Pc& pc, KeyEvent key) {
  Keyboard& k = pc.Keys;
  // Leaving before the toggle keeps a dropped Ins from flipping it.
  if (k.Count == KeyQueueSize) return;
  if (key.Scan == ScanIns && key.Char == 0) k.ShiftState ^= InsertToggleBit;
  // With Head 250 and Count 10 the free slot is 260 % 256 = 4.
  k.Queue[(k.Head + k.Count) % KeyQueueSize] = key;
  ++k.Count;
}

bool KeyWaiting(const Pc& pc) { return pc.Keys.Count > 0 || pc.Keys.ScanPending; }

void CheckBreak(Pc& pc) {
  if (!BreakRequested) return;
  pc.Keys.Count = 0;
  pc.Keys.ScanPending = false;
  EndProgram(pc, 0);
}

static KeyEvent NextEvent(Pc& pc) {
  CheckBreak(pc);
  while (pc.Keys.Count == 0) {
    pc.Show->WaitForKeys(pc);
    // The wait may end on a break with the queue still empty.
    CheckBreak(pc);
  }
  Keyboard& k = pc.Keys;
  KeyEvent e = k.Queue[k.Head];
  k.Head = (k.Head + 1) % KeyQueueSize;
  --k.Count;
  return e;
}

uint8_t ReadKey(Pc& pc) {
  CheckBreak(pc);
  if (pc.Keys.ScanPending) {
    pc.Keys.ScanPending = false;
    return pc.Keys.PendingScan;
  }
  KeyEvent e = NextEvent(pc);
  if (e.Char == 0) {
    pc.Keys.ScanPending = true;
    pc.Keys.PendingScan = e.Scan;
  }
  return e.Char;
}

KeyEvent ReadKeyPair(Pc& pc) {
  CheckBreak(pc);
  if (pc.Keys.ScanPending) {
    pc.Keys.ScanPending = false;
    return KeyEvent{pc.Keys.PendingScan, 0};
  }
  return NextEvent(pc);
}

uint8_t ShiftState(const Pc& pc) { return pc.Keys.ShiftState; }

}  // namespace platform

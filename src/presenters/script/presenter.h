// The presenter of tests: keys come from a list, nothing is displayed, and
// every key wait takes a numbered snapshot of the screen then in use
// (snap-001.txt for the text screen, snap-001.png for the drawing).
#pragma once
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/presenter.h"

namespace script {

// Exit code when the script has no key left for a key wait.
constexpr int ScriptKeysUsedUp = 86;

struct ScriptPresenter final : platform::Presenter {
  std::vector<platform::KeyEvent> Keys;
  size_t Next = 0;
  std::string SnapshotDir;  // empty: no snapshots are written
  int Snapshots = 0;
  bool BreakAtEnd = false;  // when the keys are used up, request a break instead

  void WaitForKeys(platform::Pc& pc) override;
  void Shutdown(platform::Pc& pc, int exitCode) override;
};

// Parses a key script: UTF-8 characters are typed as themselves; named keys
// stand in angle brackets: <Enter> <Esc> <BS> <C-BS> <Tab> <Home> <Up> <PgUp>
// <Left> <Right> <End> <Down> <PgDn> <Ins> <Del> <F1>..<F10> <C-Home> <C-End>
// <C-M> <C-H> <Alt-8> <lt> (a "<"), and <Break> (Ctrl+C). False on an
// unknown name, with the name in `error`.
bool ParseKeyScript(const std::string& script, std::vector<platform::KeyEvent>& keys, std::string& error);
// A break marker in a parsed script.
constexpr platform::KeyEvent BreakKey{0xFF, 0xFF};

}  // namespace script

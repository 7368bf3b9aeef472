// A presenter for the editors' tests: it hands out the keys of a script one
// at a time and keeps a copy of the text screen at every key wait, so a test
// can look at what the user saw while an editor was running.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "presenters/script/presenter.h"
#include "testkit/pc_fixture.h"

namespace consoletest {

struct KeyFeed final : platform::Presenter {
  std::vector<platform::KeyEvent> Keys;
  size_t Next = 0;
  std::vector<platform::TextScreen> Waits;  // the screen at each key wait

  void WaitForKeys(platform::Pc& pc) override {
    Waits.push_back(pc.Text);
    if (Next < Keys.size()) {
      platform::PushKey(pc, Keys[Next++]);
      return;
    }
    // An editor that wants more keys than the case gives is a failure; Enter
    // ends both editors, so the test goes on to report it.
    ADD_FAILURE() << "the editor waited for a key after the script's last one";
    platform::PushKey(pc, {28, 13});
  }
  void Shutdown(platform::Pc&, int) override {}
};

// A PC with the program's colours (brown on light grey) on a cleared screen,
// and the keys of `script` queued for the editor.
struct EditorBench {
  KeyFeed Feed;
  testkit::PcFixture Kit{&Feed};  // a fresh PC shown on the feed
  platform::Pc* const Pc = Kit.Pc.get();

  explicit EditorBench(const std::string& script) {
    std::string error;
    EXPECT_TRUE(script::ParseKeyScript(script, Feed.Keys, error)) << error;
    platform::SetTextColor(*Pc, 6);
    platform::SetTextBackground(*Pc, 7);
    platform::ClearScreen(*Pc);
  }
  void SetInsert(bool on) { Pc->Keys.ShiftState = on ? platform::InsertToggleBit : 0; }
  bool AllKeysUsed() const { return Feed.Next == Feed.Keys.size(); }
  const platform::TextScreen& LastWait() const { return Feed.Waits.back(); }
};

// `count` characters of a screen row from `column` (both 1-based).
inline std::string Cells(const platform::TextScreen& s, int column, int row, int count) {
  std::string out;
  for (int c = column; c < column + count; ++c) out += static_cast<char>(s.Chars[row - 1][c - 1]);
  return out;
}

inline std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace consoletest

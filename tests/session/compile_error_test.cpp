// A faulty formula as the user meets it: the message beside the window,
// the window opened again with the cursor where the compiler stopped, and
// the corrected formula accepted with its range asked next.
#include <gtest/gtest.h>

#include "testkit/screen_text.h"
#include "testkit/session.h"

using namespace testkit;

namespace {

// The first snapshot from `from` on whose row `row` begins with `text`.
int FindSnapshot(const SessionResult& r, size_t from, int row, const std::string& text) {
  for (size_t i = from; i < r.Snapshots.size(); ++i) {
    const std::string s = SnapshotText(r, i);
    if (!s.empty() && SnapCells(s, 2, row, static_cast<int>(text.size())) == text) return static_cast<int>(i);
  }
  return -1;
}

TEST(CompileError, MessageCursorAndCorrection) {
  struct Case {
    const char* id;
    const char* typed;
    const char* message;
    int cursorColumn;  // the window's text starts at column 24
    const char* correction;
  } cases[] = {
      {"operand-after-operand", "2 3", "Operator mangler", 26, "+"},  // on the "3"
      {"bracket-open", "1+(2", "Mangler )", 28, ")"},                 // just after the "2"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SessionResult r = RunSession(std::string("x") + c.typed + "<Enter>" + c.correction +
                                 "<Enter><Enter><Enter><Enter><C-End>s");
    EXPECT_EQ(r.ExitCode, 0) << r.Stderr;
    const int shown = FindSnapshot(r, 0, 4, c.message);
    ASSERT_GE(shown, 0) << "no screen shows the message on row 4";
    const std::string screen = SnapshotText(r, static_cast<size_t>(shown));
    EXPECT_EQ(SnapCells(screen, 2, 3, 20), "Formel for 1. kurve:");
    EXPECT_EQ(SnapCells(screen, 24, 3, static_cast<int>(std::string(c.typed).size())), c.typed);
    const SnapshotCursor cursor = SnapCursor(screen);
    EXPECT_EQ(cursor.Column, c.cursorColumn);
    EXPECT_EQ(cursor.Row, 3);
    // After the correction the message is gone and the range is asked on
    // row 4; the accepted formula is named on row 1.
    const int range = FindSnapshot(r, static_cast<size_t>(shown) + 1, 4, "Min. X:");
    ASSERT_GE(range, 0) << "the range entry did not follow";
    EXPECT_EQ(SnapCells(SnapshotText(r, static_cast<size_t>(range)), 2, 4, 20).find(c.message), std::string::npos);
    EXPECT_GE(FindSnapshot(r, static_cast<size_t>(range), 10, "Formel for 2. kurve:"), 0);
    EXPECT_EQ(SnapCells(LastTextSnapshot(r), 17, 1, 8), "Y = f(X)");
  }
}

}  // namespace

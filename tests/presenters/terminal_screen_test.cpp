// The cursor shape the terminal is told for the PC cursor's scan lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/pc.h"
#include "presenters/script/presenter.h"
#include "presenters/terminal/screen.h"

using namespace platform;
using namespace terminal;

namespace {

struct ShapeCase {
  const char* Id;
  uint8_t Start, End;
  std::string Want;
};

TEST(TerminalScreen, CursorShapeFollowsTheScanLines) {
  const std::string underline = "\x1b[3 q", block = "\x1b[1 q";
  const ShapeCase cases[] = {
      {"default-two-lines", 13, 14, underline},
      {"one-line", 15, 15, underline},
      {"half-cell", 8, 15, block},
      {"full-cell", 0, 15, block},
      {"three-lines", 12, 14, block},
      {"hidden-start-after-end", 14, 13, ""},
      {"hidden-bit", 0x20, 0x0F, ""},
  };
  script::ScriptPresenter script;
  auto pc = std::make_unique<Pc>();
  ResetPc(*pc, &script);
  for (const ShapeCase& c : cases) {
    SetCursorShape(*pc, c.Start, c.End);
    EXPECT_EQ(CursorShapeBytes(*pc), c.Want) << c.Id;
  }
}

}  // namespace

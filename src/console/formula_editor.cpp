// Stand-in until the formula window editor exists: one line of typing,
// Backspace, Enter and Esc.
#include "console/formula_editor.h"

#include "platform/pc.h"

namespace console {

void FormulaEdit(platform::Pc& pc, std::string& text, int x, int width, int y, int height, int, bool frame) {
  using namespace platform;
  if (frame) {
    GotoXY(pc, x - 1, y - 1);
    WriteChar(pc, 201);
    for (int i = 0; i < width; ++i) WriteChar(pc, 205);
    WriteChar(pc, 187);
    for (int r = 0; r < height; ++r) {
      GotoXY(pc, x - 1, y + r);
      WriteChar(pc, 186);
      GotoXY(pc, x + width, y + r);
      WriteChar(pc, 186);
    }
    GotoXY(pc, x - 1, y + height);
    WriteChar(pc, 200);
    for (int i = 0; i < width; ++i) WriteChar(pc, 205);
    WriteChar(pc, 188);
  }
  std::string buf = text.substr(0, static_cast<size_t>(width));
  for (;;) {
    GotoXY(pc, x, y);
    WriteText(pc, buf + std::string(static_cast<size_t>(width) - buf.size(), ' '));
    GotoXY(pc, x + static_cast<int>(buf.size()) % width, y);
    uint8_t k = ReadKey(pc);
    if (k == 0) {
      ReadKey(pc);
      continue;
    }
    if (k == 13) {
      text = buf;
      return;
    }
    if (k == 27) return;
    if (k == 8 && !buf.empty()) buf.pop_back();
    if (k > 31 && buf.size() + 1 < static_cast<size_t>(width)) buf += static_cast<char>(k);
  }
}

}  // namespace console

// The formula window editor: a working copy of the text flows line by line
// through a W x H window; the cursor position p may lie anywhere in the
// window (and one cell below its end), typed characters are always
// inserted, and the capacity W x H bounds the text.
#include "console/formula_editor.h"

#include <algorithm>

#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "state/program_state.h"

namespace console {

namespace {

constexpr size_t MaxText = state::FormulaTextMax;
constexpr int MaxPosition = state::FormulaTextMax;
constexpr uint8_t Blank = ' ';

constexpr uint8_t ExtendedPrefix = 0;
constexpr uint8_t LastControlCode = 31;

// Double-line frame characters of the PC's code page.
constexpr uint8_t FrameTopLeft = 201;
constexpr uint8_t FrameTopRight = 187;
constexpr uint8_t FrameBottomRight = 188;
constexpr uint8_t FrameBottomLeft = 200;
constexpr uint8_t FrameHorizontal = 205;
constexpr uint8_t FrameVertical = 186;

struct Window {
  int X, Width, Y, Height;
  int Capacity;  // Width x Height
  std::string Buffer;
  int P;  // 0-based cursor position
};

void GoToPosition(platform::Pc& pc, const Window& w, int p) {
  platform::GotoXY(pc, w.X + p % w.Width, w.Y + p / w.Width);
}

void DrawFrame(platform::Pc& pc, const Window& w) {
  const int left = w.X - 1, right = w.X + w.Width, top = w.Y - 1, bottom = w.Y + w.Height;
  for (int row : {top, bottom}) {
    platform::GotoXY(pc, left, row);
    platform::WriteChar(pc, row == top ? FrameTopLeft : FrameBottomLeft);
    for (int i = 0; i < w.Width; ++i) platform::WriteChar(pc, FrameHorizontal);
    platform::WriteChar(pc, row == top ? FrameTopRight : FrameBottomRight);
  }
  for (int row = w.Y; row < bottom; ++row) {
    platform::GotoXY(pc, left, row);
    platform::WriteChar(pc, FrameVertical);
    platform::GotoXY(pc, right, row);
    platform::WriteChar(pc, FrameVertical);
  }
}

void RedrawWindow(platform::Pc& pc, const Window& w) {
  for (int line = 0; line < w.Height; ++line) {
    platform::GotoXY(pc, w.X, w.Y + line);
    for (int i = line * w.Width; i < (line + 1) * w.Width; ++i)
      platform::WriteChar(pc, i < static_cast<int>(w.Buffer.size()) ? static_cast<uint8_t>(w.Buffer[i]) : Blank);
  }
}

// Writes the buffer from position p to its end, line by line, and one blank
// after it for the cell a deletion freed. Nothing is written past the
// window's last cell, even while the buffer still holds more.
void RedrawFromCursor(platform::Pc& pc, const Window& w) {
  const int length = static_cast<int>(w.Buffer.size());
  const int last = std::min(length, w.Capacity);
  GoToPosition(pc, w, w.P);
  int next = w.P;
  for (; next < last; ++next) {
    platform::WriteChar(pc, static_cast<uint8_t>(w.Buffer[next]));
    if ((next + 1) % w.Width == 0) platform::GotoXY(pc, w.X, w.Y + (next + 1) / w.Width);
  }
  if (length < w.Capacity && next < w.Capacity) platform::WriteChar(pc, Blank);
}

void Erase(Window& w, int from, int count) { w.Buffer.erase(static_cast<size_t>(from), static_cast<size_t>(count)); }

void TypeCharacter(platform::Pc& pc, Window& w, uint8_t ch) {
  if (static_cast<int>(w.Buffer.size()) < w.P) w.Buffer.resize(static_cast<size_t>(w.P), static_cast<char>(Blank));
  w.Buffer.insert(static_cast<size_t>(w.P), 1, static_cast<char>(ch));
  if (w.Buffer.size() > MaxText) w.Buffer.pop_back();
  if (static_cast<int>(w.Buffer.size()) > w.Capacity) w.Buffer.resize(static_cast<size_t>(w.Capacity));
  RedrawFromCursor(pc, w);
  if (w.P < w.Capacity - 1) ++w.P;
}

// The keys read as 8, 127 or 0 followed by a second code; `code` is that
// code (8 and 127 stand for themselves).
void ActOnKey(platform::Pc& pc, Window& w, uint8_t code) {
  const int length = static_cast<int>(w.Buffer.size());
  switch (code) {
    case platform::CharBackspace:
      if (w.P == 0) return;
      if (w.P <= length) Erase(w, w.P - 1, 1);
      --w.P;
      RedrawFromCursor(pc, w);
      return;
    case platform::CharCtrlBackspace:
      Erase(w, 0, std::min(w.P, length));
      w.P = 0;
      RedrawWindow(pc, w);
      return;
    case platform::ScanHome: w.P = 0; return;
    case platform::ScanUp:
      if (w.P >= w.Width) w.P -= w.Width;
      return;
    case platform::ScanLeft:
      if (w.P > 0) --w.P;
      return;
    case platform::ScanRight:
      if (w.P < w.Capacity - 1) ++w.P;
      return;
    case platform::ScanEnd: w.P = length; return;
    case platform::ScanDown:
      if (w.P + w.Width < w.Capacity) w.P += w.Width;
      return;
    case platform::ScanDel:
      if (w.P < length) {
        Erase(w, w.P, 1);
        RedrawFromCursor(pc, w);
      }
      return;
    case platform::ScanCtrlEnd:
      if (w.P < length) {
        w.Buffer.resize(static_cast<size_t>(w.P));
        RedrawWindow(pc, w);
      }
      return;
    case platform::ScanCtrlHome:
      w.Buffer.clear();
      w.P = 0;
      RedrawWindow(pc, w);
      return;
    default: return;  // Ins among them: the editor always inserts
  }
}

}  // namespace

void FormulaEdit(platform::Pc& pc, std::string& text, int x, int width, int y, int height, int start, bool frame) {
  Window w{x, std::max(width, 1), y, std::max(height, 1), 0, {}, 0};
  w.Capacity = w.Width * w.Height;
  if (frame) DrawFrame(pc, w);
  w.Buffer = text.substr(0, MaxText);
  RedrawWindow(pc, w);
  w.P = std::clamp(start, 0, MaxPosition);
  uint8_t k = 0;
  do {
    GoToPosition(pc, w, w.P);
    k = platform::ReadKey(pc);
    if (k == ExtendedPrefix || k == platform::CharBackspace || k == platform::CharCtrlBackspace) {
      if (k == ExtendedPrefix) k = platform::ReadKey(pc);
      ActOnKey(pc, w, k);
      k = 0;
    }
    if (k > LastControlCode) TypeCharacter(pc, w, k);
    if (static_cast<int>(w.Buffer.size()) > w.Capacity) w.Buffer.resize(static_cast<size_t>(w.Capacity));
    const size_t kept = w.Buffer.find_last_not_of(static_cast<char>(Blank));
    w.Buffer.resize(kept == std::string::npos ? 0 : kept + 1);
  } while (k != platform::CharEnter && k != platform::CharEsc);
  if (k == platform::CharEnter) text = w.Buffer;
}

}  // namespace console

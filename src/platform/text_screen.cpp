/*
 * Keeps an 80 by 25 grid of characters and attributes and moves a cursor through it as text is
 * written. Output passes through PutAndAdvance, which fills the cell under the cursor, and
 * NextRow, which wraps and scrolls. The cursor counts from 1 and the arrays from 0, hence the
 * subtractions of 1. The cell functions index with the cursor unchecked, so ResetTextScreen must
 * have run before them.
 */
#include "platform/text_screen.h"

#include <cstring>

#include "platform/pc.h"

namespace platform {

namespace {

TextScreen& Screen(Pc& pc) { return pc.Text; }

// Source and destination rows overlap, which is why memmove is used. The freed bottom row takes
// the current TextAttr, not the colours of the row above it.
void ScrollUp(TextScreen& s) {
  std::memmove(s.Chars[0], s.Chars[1], sizeof(s.Chars[0]) * (ScreenRows - 1));
  std::memmove(s.Attrs[0], s.Attrs[1], sizeof(s.Attrs[0]) * (ScreenRows - 1));
  std::memset(s.Chars[ScreenRows - 1], ' ', ScreenColumns);
  std::memset(s.Attrs[ScreenRows - 1], s.TextAttr, ScreenColumns);
}

void NextRow(TextScreen& s) {
  s.CursorColumn = 1;
  if (s.CursorRow == ScreenRows)
    ScrollUp(s);
  else
    ++s.CursorRow;
}

// The wrap happens at once, not at the next character: a byte written at column 80 of row 25
// scrolls the screen, ends up on row 24 and leaves the cursor at (1, 25).
void PutAndAdvance(TextScreen& s, uint8_t ch) {
  s.Chars[s.CursorRow - 1][s.CursorColumn - 1] = ch;
  s.Attrs[s.CursorRow - 1][s.CursorColumn - 1] = s.TextAttr;
  if (s.CursorColumn == ScreenColumns)
    NextRow(s);
  else
    ++s.CursorColumn;
}

}  // namespace

void ResetTextScreen(TextScreen& s) {
  std::memset(s.Chars, ' ', sizeof(s.Chars));
  s.TextAttr = 0x07;
  std::memset(s.Attrs, s.TextAttr, sizeof(s.Attrs));
  s.CursorColumn = 1;
  s.CursorRow = 1;
  s.CursorStart = 13;
  s.CursorEnd = 14;
}

// Keeps the background nibble: 0x17 with colour 14 becomes 0x1E.
void SetTextColor(Pc& pc, int color) {
  TextScreen& s = Screen(pc);
  s.TextAttr = static_cast<uint8_t>((s.TextAttr & 0xF0) | (color & 0x0F));
}

// Three bits are kept, so colour 9 acts as 1 and the top attribute bit ends up clear: 0x07 becomes
// 0x17.
void SetTextBackground(Pc& pc, int color) {
  TextScreen& s = Screen(pc);
  s.TextAttr = static_cast<uint8_t>((s.TextAttr & 0x0F) | ((color & 0x07) << 4));
}

void ClearScreen(Pc& pc) {
  TextScreen& s = Screen(pc);
  std::memset(s.Chars, ' ', sizeof(s.Chars));
  std::memset(s.Attrs, s.TextAttr, sizeof(s.Attrs));
  s.CursorColumn = 1;
  s.CursorRow = 1;
}

// If either coordinate is out of range the whole call is ignored, and the cursor keeps both old
// values.
void GotoXY(Pc& pc, int column, int row) {
  if (column < 1 || column > ScreenColumns || row < 1 || row > ScreenRows) return;
  pc.Text.CursorColumn = column;
  pc.Text.CursorRow = row;
}

int WhereX(const Pc& pc) { return pc.Text.CursorColumn; }
int WhereY(const Pc& pc) { return pc.Text.CursorRow; }

// The break check comes once, before the first byte. Bytes such as 10 and 13 get no special
// treatment but fill cells; a new line needs WriteLineEnd.
void WriteText(Pc& pc, const std::string& text) {
  CheckBreak(pc);
  for (unsigned char ch : text) PutAndAdvance(pc.Text, ch);
}

void WriteChar(Pc& pc, uint8_t ch) {
  CheckBreak(pc);
  PutAndAdvance(pc.Text, ch);
}

void WriteLineEnd(Pc& pc) {
  CheckBreak(pc);
  NextRow(pc.Text);
}

uint8_t UpCase(uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<uint8_t>(ch - 32) : ch; }

void GetCursorShape(const Pc& pc, uint8_t& start, uint8_t& end) {
  start = pc.Text.CursorStart;
  end = pc.Text.CursorEnd;
}

void SetCursorShape(Pc& pc, uint8_t start, uint8_t end) {
  pc.Text.CursorStart = start;
  pc.Text.CursorEnd = end;
}

uint8_t AttrAtCursor(const Pc& pc) { return pc.Text.Attrs[pc.Text.CursorRow - 1][pc.Text.CursorColumn - 1]; }

void PutCellAtCursor(Pc& pc, uint8_t ch, uint8_t attr) {
  pc.Text.Chars[pc.Text.CursorRow - 1][pc.Text.CursorColumn - 1] = ch;
  pc.Text.Attrs[pc.Text.CursorRow - 1][pc.Text.CursorColumn - 1] = attr;
}

}  // namespace platform

// The PC's 80 x 25 text screen: one code page 865 byte and one attribute
// byte per cell (low nibble foreground, high nibble background), the cursor
// with its position and shape, and the current text colours.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct Pc;

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

struct TextScreen {
  uint8_t Chars[ScreenRows][ScreenColumns];
  uint8_t Attrs[ScreenRows][ScreenColumns];
  int CursorColumn;     // 1..80
  int CursorRow;        // 1..25
  uint8_t CursorStart;  // first scan line of the cursor (cell of 16 lines)
  uint8_t CursorEnd;    // last scan line
  uint8_t TextAttr;     // attribute used by text output and clearing
};

void ResetTextScreen(TextScreen& screen);  // blank cells, grey on black, cursor 13..14 at (1, 1)

// Console operations. Text output first checks the break flag.
void SetTextColor(Pc& pc, int color);       // 0..15
void SetTextBackground(Pc& pc, int color);  // 0..7
void ClearScreen(Pc& pc);                   // all cells blank in TextAttr, cursor to (1, 1)
void GotoXY(Pc& pc, int column, int row);   // 1-based
int WhereX(const Pc& pc);
int WhereY(const Pc& pc);
void WriteText(Pc& pc, const std::string& text);  // wraps at column 80, scrolls past row 25
void WriteChar(Pc& pc, uint8_t ch);
void WriteLineEnd(Pc& pc);   // column 1 of the next row; scrolls on row 25
uint8_t UpCase(uint8_t ch);  // a..z only

// Cell-level operations of the field editor.
void GetCursorShape(const Pc& pc, uint8_t& start, uint8_t& end);
void SetCursorShape(Pc& pc, uint8_t start, uint8_t end);
uint8_t AttrAtCursor(const Pc& pc);
void PutCellAtCursor(Pc& pc, uint8_t ch, uint8_t attr);  // the cursor does not move

}  // namespace platform

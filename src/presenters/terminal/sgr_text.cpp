/*
 * Sends the terminal only the cells that differ from what it already shows. PutSgrText compares
 * each cell with `shown`, writes a place or colours only where the previous written cell left
 * other ones, and records the cell. `shown` must last from call to call, with Valid cleared once
 * anything else has drawn on the screen.
 */
#include "presenters/terminal/sgr_text.h"

#include "platform/cp865.h"
#include "platform/pc.h"
#include "presenters/terminal/screen.h"

namespace terminal {

namespace {

void PutPlace(TtyOut& out, int row, int column) {
  Put(out, "\x1b[");
  PutNumber(out, row + 1);
  PutChar(out, ';');
  PutNumber(out, column + 1);
  PutChar(out, 'H');
}

bool Hidden(const platform::TextScreen& t) { return t.CursorStart > t.CursorEnd || t.CursorStart > 15; }

}  // namespace

void PutSgrText(TtyOut& out, const platform::Pc& pc, TextColours& colours, SgrCells& shown) {
  const platform::TextScreen& t = pc.Text;
  if (!shown.Valid) Put(out, "\x1b[0m\x1b[2J");
  // No attribute byte equals -1, so the first cell sent brings its colours.
  int attr = -1;                   // the SGR colours now in force
  int nextRow = -1, nextCol = -1;  // where the terminal's cursor stands after the last cell
  for (int r = 0; r < platform::ScreenRows; ++r)
    for (int c = 0; c < platform::ScreenColumns; ++c) {
      const uint8_t ch = t.Chars[r][c], a = t.Attrs[r][c];
      if (shown.Valid && shown.Chars[r][c] == ch && shown.Attrs[r][c] == a) continue;
      // A run of changed cells in a row is placed once, at its start.
      if (r != nextRow || c != nextCol) PutPlace(out, r, c);
      if (a != attr) {
        PutTextColours(out, colours, a);
        attr = a;
      }
      PutUtf8(out, ch == 0 ? U' ' : platform::Cp865Unicode[ch]);
      shown.Chars[r][c] = ch;
      shown.Attrs[r][c] = a;
      nextRow = r;
      nextCol = c + 1;  // after column 80 the terminal waits to wrap: placed anew
      if (nextCol == platform::ScreenColumns) nextRow = -1;
    }
  shown.Valid = true;
  Put(out, "\x1b[0m");
  PutPlace(out, t.CursorRow - 1, t.CursorColumn - 1);
  Put(out, Hidden(t) ? HideCursor : ShowCursor);
}

}  // namespace terminal

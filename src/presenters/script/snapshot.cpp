/*
 * Builds one string from the text screen in a fixed order, characters, then attributes, then the
 * cursor, so equal screens give equal text.
 */
#include "presenters/script/snapshot.h"

#include <cstdio>

#include "platform/cp865.h"
#include "platform/pc.h"

namespace script {

std::string TextSnapshot(const platform::Pc& pc) {
  std::string out;
  for (int r = 0; r < platform::ScreenRows; ++r) {
    for (int c = 0; c < platform::ScreenColumns; ++c)
      platform::AppendUtf8(out, platform::Cp865Unicode[pc.Text.Chars[r][c]]);
    out += '\n';
  }
  out += "--\n";
  static const char hex[] = "0123456789ABCDEF";
  for (int r = 0; r < platform::ScreenRows; ++r) {
    for (int c = 0; c < platform::ScreenColumns; ++c) {
      // The high digit holds the background and bit 7, the low one the foreground: 0x1E is written
      // as 1E, with no space between cells.
      out += hex[pc.Text.Attrs[r][c] >> 4];
      out += hex[pc.Text.Attrs[r][c] & 15];
    }
    out += '\n';
  }
  char cursor[64];
  std::snprintf(cursor, sizeof cursor, "cursor %d %d %d %d\n", pc.Text.CursorColumn, pc.Text.CursorRow,
                pc.Text.CursorStart, pc.Text.CursorEnd);
  out += cursor;
  return out;
}

}  // namespace script

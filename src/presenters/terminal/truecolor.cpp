/*
 * Compares the PC's text screen with the cells last sent and builds the escape sequences for the
 * differences in one string. The cells are walked row by row, and a cursor move or colour change
 * goes out only where the terminal's state does not already fit. The caller must deliver the whole
 * string, since `shown` already counts its cells as displayed.
 */
#include "presenters/terminal/truecolor.h"

#include <cstdio>

#include "platform/cp865.h"
#include "platform/pc.h"

namespace terminal {

namespace {

void AppendColour(std::string& out, int layer, uint8_t pcColour) {
  const uint32_t rgb = platform::EgaRgb(platform::DefaultPalette[pcColour & 15]);
  char sgr[48];
  // Starts with a semicolon because it continues the "\x1b[0" that the caller has opened.
  std::snprintf(sgr, sizeof sgr, ";%d;2;%u;%u;%u", layer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  out += sgr;
}

void AppendPlace(std::string& out, int row, int column) {
  char cup[32];
  std::snprintf(cup, sizeof cup, "\x1b[%d;%dH", row + 1, column + 1);
  out += cup;
}

bool Hidden(const platform::TextScreen& t) { return t.CursorStart > t.CursorEnd || t.CursorStart > 15; }

}  // namespace

std::string TrueColorTextBytes(const platform::Pc& pc, TrueColorCells& shown) {
  const platform::TextScreen& t = pc.Text;
  std::string out;
  if (!shown.Valid) out += "\x1b[0m\x1b[2J";
  // No attribute byte equals -1, so the first cell sent sets its colours.
  int attr = -1;                 // the SGR colours now in force
  int nextRow = -1, nextCol = -1;  // where the terminal's cursor stands after the last cell
  for (int r = 0; r < platform::ScreenRows; ++r)
    for (int c = 0; c < platform::ScreenColumns; ++c) {
      const uint8_t ch = t.Chars[r][c], a = t.Attrs[r][c];
      if (shown.Valid && shown.Chars[r][c] == ch && shown.Attrs[r][c] == a) continue;
      if (r != nextRow || c != nextCol) AppendPlace(out, r, c);
      if (a != attr) {
        out += "\x1b[0";
        AppendColour(out, 38, a & 15);
        // All four high bits pick the background: 0x9E is colour 14 on colour 9, without blinking.
        AppendColour(out, 48, a >> 4);
        out += 'm';
        attr = a;
      }
      platform::AppendUtf8(out, ch == 0 ? U' ' : platform::Cp865Unicode[ch]);
      shown.Chars[r][c] = ch;
      shown.Attrs[r][c] = a;
      nextRow = r;
      nextCol = c + 1;  // after column 80 the terminal waits to wrap: placed anew
      if (nextCol == platform::ScreenColumns) nextRow = -1;
    }
  shown.Valid = true;
  out += "\x1b[0m";
  AppendPlace(out, t.CursorRow - 1, t.CursorColumn - 1);
  out += Hidden(t) ? "\x1b[?25l" : "\x1b[?25h";
  return out;
}

}  // namespace terminal

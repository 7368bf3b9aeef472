#include "presenters/terminal/screen.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/cp865.h"
#include "platform/pc.h"

namespace terminal {

namespace {

constexpr char SizeRequestText[] = "G\x9br terminalen st\x9brre: mindst 80 x 25 tegn";

// What ncurses can do with the terminfo entry's colours. The colours
// themselves are written past ncurses (sgr_text.h), which sets no pairs.
ColourMode ChooseDepth() {
  if (!has_colors() || start_color() == ERR) return ColourMode::None;
  if (COLORS >= 16 && COLOR_PAIRS > 256) return ColourMode::Sixteen;
  if (COLORS >= 8 && COLOR_PAIRS >= 64) return ColourMode::Eight;
  return ColourMode::None;
}

const char* TerminfoString(const char* name) {
  const char* s = tigetstr(name);
  return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

void LoadTerminalKeys(KeyTable& keys) {
  ResetKeyTable(keys);
  struct Named {
    const char* Cap;
    platform::KeyEvent Key;
  };
  const Named caps[] = {
      {"khome", {71, 0}},  {"kcuu1", {72, 0}},  {"kpp", {73, 0}},   {"kcub1", {75, 0}}, {"kcuf1", {77, 0}},
      {"kend", {79, 0}},   {"kcud1", {80, 0}},  {"knp", {81, 0}},   {"kich1", {82, 0}}, {"kdch1", {83, 0}},
      {"kHOM5", {119, 0}}, {"kEND5", {117, 0}}, {"kent", {28, 13}}, {"kf1", {59, 0}},   {"kf2", {60, 0}},
      {"kf3", {61, 0}},    {"kf4", {62, 0}},    {"kf5", {63, 0}},   {"kf6", {64, 0}},   {"kf7", {65, 0}},
      {"kf8", {66, 0}},    {"kf9", {67, 0}},    {"kf10", {68, 0}},  {"kbs", {14, 8}},
  };
  for (const Named& n : caps) AddTerminalKey(keys, TerminfoString(n.Cap), n.Key);
  const char* bs = TerminfoString("kbs");
  keys.BackspaceIsCtrlH = bs && std::strcmp(bs, "\b") == 0;
}

// Without colours the light backgrounds are marked by reverse video.
void DrawCell(int row, int column, uint8_t ch, uint8_t attr) {
  const attr_t a = (attr >> 4) >= 7 ? A_REVERSE : A_NORMAL;
  const char32_t u = ch == 0 ? U' ' : platform::Cp865Unicode[ch];
  const wchar_t text[2] = {static_cast<wchar_t>(u), L'\0'};
  cchar_t cell;
  setcchar(&cell, text, a, 0, nullptr);
  mvadd_wch(row, column, &cell);  // the terminal's last cell reports ERR, yet is drawn
}

}  // namespace

bool StartCurses(ColourMode& depth, KeyTable& keys) {
  if (!newterm(nullptr, stdout, stdin)) return false;
  cbreak();  // keeps ISIG: Ctrl+C stays SIGINT
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);  // the presenter decodes the keys itself
  typeahead(-1);          // never cut a refresh short for waiting input
  depth = ChooseDepth();
  LoadTerminalKeys(keys);
  // Ctrl+S and Ctrl+Q are no flow control here: they would only freeze the screen.
  termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  erase();
  return true;
}

std::string TerminalResetBytes(bool cursorShapes) {
  std::string bytes = "\x1b[0m";
  if (const char* s = TerminfoString("rmcup")) bytes += s;
  bytes += ShowCursor;
  if (const char* s = TerminfoString("cnorm")) bytes += s;
  if (cursorShapes) bytes += DefaultCursorShape;
  return bytes;
}

void DrawTextScreen(const platform::Pc& pc) {
  const platform::TextScreen& t = pc.Text;
  for (int r = 0; r < platform::ScreenRows; ++r)
    for (int c = 0; c < platform::ScreenColumns; ++c) DrawCell(r, c, t.Chars[r][c], t.Attrs[r][c]);
  const bool hidden = t.CursorStart > t.CursorEnd || t.CursorStart > 15;
  move(t.CursorRow - 1, t.CursorColumn - 1);
  curs_set(hidden ? 0 : 1);
  refresh();
}

std::string CursorShapeBytes(const platform::Pc& pc) {
  const platform::TextScreen& t = pc.Text;
  if (t.CursorStart > t.CursorEnd || t.CursorStart > 15) return "";
  return t.CursorEnd - t.CursorStart <= 1 ? "\x1b[3 q" : "\x1b[1 q";
}

void PutSizeRequest(TtyOut& out, int columns, int rows) {
  Put(out, "\x1b[0m\x1b[H\x1b[2J\x1b[2K");
  char line[sizeof SizeRequestText + 40];
  std::snprintf(line, sizeof line, "%s (nu %d x %d)", SizeRequestText, columns, rows);
  for (int i = 0; line[i] != 0 && i < columns; ++i)  // one line, cut to the terminal's width
    PutUtf8(out, platform::Cp865Unicode[static_cast<uint8_t>(line[i])]);
}

}  // namespace terminal

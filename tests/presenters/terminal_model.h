// A small terminal for the terminal presenter's tests: follows cursor
// placement, clearing (2J, 2K), SGR colours in their three forms (ANSI,
// 256-colour index, 24-bit), reverse video, line ends and UTF-8 text over a
// screen of cells, so that a test reads what a user would see.
#pragma once
#include <cctype>
#include <string>
#include <vector>

#include "presenters/terminal/tty_out.h"

namespace termtest {

// A colour as the terminal was told it: an ANSI number 0..15, a
// 256-colour index as Indexed(n), 24-bit as Rgb(0xRRGGBB); Default is the
// terminal's own.
constexpr long Default = -1;
constexpr long Indexed(int n) { return 0x100 + n; }
constexpr long Rgb(unsigned long rgb) { return 0x1000000L + static_cast<long>(rgb); }

struct Cell {
  char32_t Glyph = U'?';  // never written
  long Ink = Default, Paper = Default;
};

struct Terminal {
  int Width, Height;
  std::vector<Cell> Cells;
  int Row = 0, Col = 0;
  long Ink = Default, Paper = Default;
  bool Reverse = false;
  bool Bold = false;  // shows ANSI inks 0..7 as their bright forms, as xterm does
  bool CursorShown = true;
  int Written = 0;  // cells written by the last Feed

  Terminal(int width, int height) : Width(width), Height(height), Cells(static_cast<size_t>(width) * height) {}

  Cell& At(int column, int row) { return Cells[static_cast<size_t>(row) * Width + column]; }  // 0-based
  const Cell& At(int column, int row) const { return Cells[static_cast<size_t>(row) * Width + column]; }

  // The glyphs of row `row` from `column` on, `count` of them, as UTF-8.
  std::string Text(int column, int row, int count) const {
    std::string s;
    for (int c = column; c < column + count && c < Width; ++c) {
      const char32_t u = At(c, row).Glyph;
      if (u < 0x80)
        s += static_cast<char>(u);
      else if (u < 0x800)
        s += {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
      else
        s += {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
              static_cast<char>(0x80 | (u & 0x3F))};
    }
    return s;
  }

  // Every row's glyphs, for a failure's message.
  std::string Dump() const {
    std::string s;
    for (int r = 0; r < Height; ++r) s += Text(0, r, Width) + "\n";
    return s;
  }

  void Feed(const std::string& b) {
    Written = 0;
    for (size_t i = 0; i < b.size();) {
      if (b[i] == '\x1b' && i + 1 < b.size() && b[i + 1] == '[') {
        size_t j = i + 2;
        const bool priv = j < b.size() && b[j] == '?';
        if (priv) ++j;
        std::vector<int> n{0};
        for (; j < b.size() && (std::isdigit(static_cast<unsigned char>(b[j])) || b[j] == ';'); ++j)
          if (b[j] == ';')
            n.push_back(0);
          else
            n.back() = n.back() * 10 + (b[j] - '0');
        if (j < b.size()) Control(b[j], n, priv);
        i = j + 1;
        continue;
      }
      if (b[i] == '\n') {
        ++Row, Col = 0, ++i;
        continue;
      }
      const unsigned char c = static_cast<unsigned char>(b[i]);
      const int len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      char32_t u = len == 1 ? c : c & (0x7F >> len);
      for (int k = 1; k < len && i + k < b.size(); ++k) u = (u << 6) | (static_cast<unsigned char>(b[i + k]) & 0x3F);
      i += len;
      const long ink = Bold && Ink >= 0 && Ink < 8 ? Ink + 8 : Ink;
      if (Row >= 0 && Row < Height && Col >= 0 && Col < Width)
        At(Col, Row) = Cell{u, Reverse ? Paper : ink, Reverse ? ink : Paper};
      ++Col;
      ++Written;
    }
  }

  void Control(char final, const std::vector<int>& n, bool priv) {
    if (final == 'H') Row = n[0] > 0 ? n[0] - 1 : 0, Col = n.size() > 1 && n[1] > 0 ? n[1] - 1 : 0;
    if (final == 'J' && n[0] == 2)
      for (Cell& c : Cells) c = Cell{U' ', Default, Paper};
    if (final == 'K' && n[0] == 2)
      for (int c = 0; c < Width; ++c)
        if (Row >= 0 && Row < Height) At(c, Row) = Cell{U' ', Default, Paper};
    if (final == 'h' && priv && n[0] == 25) CursorShown = true;
    if (final == 'l' && priv && n[0] == 25) CursorShown = false;
    if (final != 'm' || priv) return;
    for (size_t k = 0; k < n.size(); ++k) {
      const int a = n[k];
      if (a == 0)
        Ink = Paper = Default, Reverse = Bold = false;
      else if (a == 1)
        Bold = true;
      else if (a == 7)
        Reverse = true;
      else if (a == 27)
        Reverse = false;
      else if (a >= 30 && a <= 37)
        Ink = a - 30;
      else if (a >= 90 && a <= 97)
        Ink = a - 90 + 8;
      else if (a == 39)
        Ink = Default;
      else if (a >= 40 && a <= 47)
        Paper = a - 40;
      else if (a >= 100 && a <= 107)
        Paper = a - 100 + 8;
      else if (a == 49)
        Paper = Default;
      else if ((a == 38 || a == 48) && k + 2 < n.size() && n[k + 1] == 5) {
        (a == 38 ? Ink : Paper) = Indexed(n[k + 2]);
        k += 2;
      } else if ((a == 38 || a == 48) && k + 4 < n.size() && n[k + 1] == 2) {
        (a == 38 ? Ink : Paper) = Rgb(static_cast<unsigned long>(n[k + 2] << 16 | n[k + 3] << 8 | n[k + 4]));
        k += 4;
      }
    }
  }
};

// A TtyOut whose bytes are gathered in a string.
struct Captured {
  std::string Bytes;
  terminal::TtyOut Out;
  Captured() { terminal::StartTtyOut(Out, Append, &Bytes); }
  static void Append(void* target, const char* bytes, size_t size) {
    static_cast<std::string*>(target)->append(bytes, size);
  }
  const std::string& Take() {
    terminal::Flush(Out);
    return Bytes;
  }
};

}  // namespace termtest

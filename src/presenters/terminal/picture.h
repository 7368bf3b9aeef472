// The drawing as a picture in the terminal, through libchafa: kitty or
// iTerm2 images or sixels where the terminal can show them, else braille
// symbols in colour. The bytes are written to the tty directly.
#pragma once
#include <cstdint>
#include <string>

namespace platform {
struct Pc;
}

namespace terminal {

enum class PictureKind : uint8_t { Symbols, Sixels, Kitty, Iterm2 };

struct PictureSetup {
  PictureKind Kind;
  bool TrueColor;   // symbols in exact colours instead of the 16 ANSI colours
  void* TermInfo;   // libchafa's ChafaTermInfo for the sequences of `Kind`
};

// Finds what the terminal can show: from the environment, else (when
// `ask`) by asking the terminal itself, before ncurses starts.
PictureSetup OpenPictureSetup(int inFd, int outFd, bool trueColor, bool ask);

// Braille symbols only, for any terminal.
PictureSetup SymbolPictureSetup(bool trueColor);
// Gives the setup's libchafa data back.
void ClosePictureSetup(PictureSetup& setup);

// The picture's size in cells inside `columns` x `rows` with the aspect
// kept, for cells of cellWidth x cellHeight pixels (0 when unknown).
void PictureCells(const PictureSetup& setup, int columns, int rows, int cellWidth, int cellHeight, int& width,
                  int& height);

// The bytes that show the graphics screen in width x height cells.
// `placed`: each row of symbols is put at its place from the top left (on
// the program's screen); otherwise the rows follow one another with line
// ends (printed on the normal screen).
std::string PictureBytes(const PictureSetup& setup, const platform::Pc& pc, int width, int height, int cellWidth,
                         int cellHeight, bool placed);

// Removes every kitty image (the picture shown on the program's screen).
constexpr char KittyDeleteImages[] = "\x1b_Ga=d\x1b\\";

}  // namespace terminal

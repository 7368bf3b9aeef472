// The field editor works on the screen cells and the hardware cursor
// directly: the field is a row of W cells from the cursor position found on
// entry, drawn with the attribute found there with its two halves exchanged
// while the user edits, and with that attribute again when editing ends.
#include "console/field_editor.h"

#include <algorithm>

#include "platform/pc.h"
#include "platform/pc_keys.h"

namespace console {

namespace {

constexpr uint8_t EmptyFieldResult = 32;
constexpr uint8_t Blank = ' ';

// The editing state of one call; cells are 1-based as the user counts them.
struct Field {
  std::string Cells;  // exactly Width characters
  int Width;
  int Column;  // screen column of cell 1
  int Row;
  int Index;  // the cell under the cursor, 1..Width
  bool Insert;
  uint8_t Normal;    // attribute found on entry
  uint8_t Inverted;  // the same with foreground and background exchanged
  uint8_t LastScanLine;
};

uint8_t Swapped(uint8_t attr) { return static_cast<uint8_t>((attr << 4) | (attr >> 4)); }

// Insert on: a thin cursor on the two bottom scan lines; off: a block.
void ShowInsertState(platform::Pc& pc, Field& f) {
  f.Insert = (platform::ShiftState(pc) & platform::InsertToggleBit) != 0;
  const uint8_t e = f.LastScanLine;
  if (f.Insert)
    platform::SetCursorShape(pc, e > 0 ? static_cast<uint8_t>(e - 1) : 0, e);
  else
    platform::SetCursorShape(pc, 1, e);
}

void PlaceCursor(platform::Pc& pc, const Field& f) { platform::GotoXY(pc, f.Column + f.Index - 1, f.Row); }

void DrawCell(platform::Pc& pc, const Field& f, int cell, uint8_t attr) {
  platform::GotoXY(pc, f.Column + cell - 1, f.Row);
  platform::PutCellAtCursor(pc, static_cast<uint8_t>(f.Cells[cell - 1]), attr);
}

void DrawFrom(platform::Pc& pc, const Field& f, int first, uint8_t attr) {
  for (int cell = first; cell <= f.Width; ++cell) DrawCell(pc, f, cell, attr);
}

// Number of the last non-blank cell, 0 when all are blank.
int LastNonBlank(const Field& f) {
  const size_t last = f.Cells.find_last_not_of(static_cast<char>(Blank));
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

// Del: the rest of the field closes up over the cell under the cursor.
void DeleteAtCursor(platform::Pc& pc, Field& f) {
  f.Cells.erase(static_cast<size_t>(f.Index - 1), 1);
  f.Cells.push_back(static_cast<char>(Blank));
  DrawFrom(pc, f, f.Index, f.Inverted);
}

void TypeAtCursor(platform::Pc& pc, Field& f, uint8_t ch) {
  if (f.Insert) {
    f.Cells.insert(static_cast<size_t>(f.Index - 1), 1, static_cast<char>(Blank));
    f.Cells.pop_back();  // the character of the last cell is lost
    DrawFrom(pc, f, f.Index, f.Inverted);
  }
  f.Cells[f.Index - 1] = static_cast<char>(ch);
  DrawCell(pc, f, f.Index, f.Inverted);
  if (f.Index < f.Width) ++f.Index;
}

// End: after the last non-blank cell; a full field ends the editing.
bool GoToEnd(Field& f) {
  const int last = LastNonBlank(f);
  if (last == f.Width) {
    f.Index = f.Width;
    return true;
  }
  f.Index = last + 1;
  return false;
}

// Acts on one key; true when the key ends the editing.
bool ActOnKey(platform::Pc& pc, Field& f, platform::KeyEvent k) {
  if (k.Scan == platform::ScanEnter && k.Char == platform::CharEnter) return true;
  if (k.Scan == platform::ScanBackspace && k.Char == platform::CharBackspace) {
    if (f.Index > 1) {
      --f.Index;
      DeleteAtCursor(pc, f);
    }
    return false;
  }
  if (k.Char != 0) {
    TypeAtCursor(pc, f, k.Char);
    return false;
  }
  switch (k.Scan) {
    case platform::ScanHome: f.Index = 1; return false;
    case platform::ScanLeft:
      if (f.Index == 1) return true;
      --f.Index;
      return false;
    case platform::ScanRight:
      if (f.Index == f.Width) return true;
      ++f.Index;
      return false;
    case platform::ScanEnd: return GoToEnd(f);
    case platform::ScanUp:
    case platform::ScanDown:
    case platform::ScanCtrlEnd: return true;
    // The keyboard has already flipped its Insert toggle; editing goes on
    // in the new mode.
    case platform::ScanIns: ShowInsertState(pc, f); return false;
    case platform::ScanDel: DeleteAtCursor(pc, f); return false;
    default: return false;  // other keys without a character
  }
}

}  // namespace

uint8_t FieldEdit(platform::Pc& pc, std::string& text, int16_t width) {
  Field f{};
  f.Column = platform::WhereX(pc);
  f.Row = platform::WhereY(pc);
  uint8_t firstScanLine = 0;
  platform::GetCursorShape(pc, firstScanLine, f.LastScanLine);
  ShowInsertState(pc, f);
  f.Normal = platform::AttrAtCursor(pc);
  f.Inverted = Swapped(f.Normal);
  f.Width = std::max(0, std::min<int>(width, platform::ScreenColumns + 1 - f.Column));
  f.Cells = text.substr(0, static_cast<size_t>(f.Width));
  f.Cells.resize(static_cast<size_t>(f.Width), static_cast<char>(Blank));
  if (f.Width == 0) {
    text.clear();
    return EmptyFieldResult;
  }
  DrawFrom(pc, f, 1, f.Inverted);
  f.Index = 1;
  platform::KeyEvent k{};
  do {
    PlaceCursor(pc, f);
    k = platform::ReadKeyPair(pc);
  } while (!ActOnKey(pc, f, k));
  DrawFrom(pc, f, 1, f.Normal);  // leaves the cursor on cell W
  text = f.Cells.substr(0, static_cast<size_t>(LastNonBlank(f)));
  const bool enter = k.Char == platform::CharEnter && k.Scan == platform::ScanEnter;
  return enter ? uint8_t{platform::CharEnter} : k.Scan;
}

}  // namespace console

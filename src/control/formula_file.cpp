#include "control/formula_file.h"

#include "platform/cp865.h"
#include "platform/files.h"
#include "platform/text_screen.h"
#include "state/program_state.h"

namespace control {

namespace {

const std::string TestFileName = "TESTCURV.FKT";
const std::string FormulaFileExtension = ".FKT";

constexpr size_t MaxLineLength = state::FormulaTextMax;
// A test file holds nine short lines; more than this of it is never read,
// so a huge file cannot hold up the start.
constexpr size_t TestFileReadLimit = size_t{4} << 20;
constexpr char Cr = 13;
constexpr char Lf = 10;
constexpr char CtrlZ = 26;
const std::string Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool AtEndOfFile(const std::string& bytes, size_t pos) { return pos >= bytes.size() || bytes[pos] == CtrlZ; }

// Takes the line that starts at `pos` and moves `pos` past its line end: CR,
// CR LF or a lone LF. Ctrl+Z and the end of the file end the last line.
std::string NextLine(const std::string& bytes, size_t& pos) {
  static const char ends[] = {Cr, Lf, CtrlZ};
  size_t end = bytes.find_first_of(ends, pos, sizeof ends);
  if (end == std::string::npos) end = bytes.size();
  std::string line = bytes.substr(pos, end - pos);
  pos = end;
  if (pos < bytes.size() && bytes[pos] == Cr) {
    ++pos;
    if (pos < bytes.size() && bytes[pos] == Lf) ++pos;
  } else if (pos < bytes.size() && bytes[pos] == Lf) {
    ++pos;
  }
  return line;
}

bool HasCharactersAbove127(const std::string& line) {
  for (unsigned char c : line)
    if (c > 127) return true;
  return false;
}

// A line written as UTF-8 by today's editors becomes the code page 865 text
// the user sees in it; any other line is kept as its bytes. The first line
// of a file may start with a UTF-8 byte order mark, which is not text.
std::string LineAsCp865(const std::string& line, bool firstLine) {
  if (!HasCharactersAbove127(line)) return line;
  std::string converted;
  if (!platform::Utf8ToCp865(line, converted, MissingCharacter)) return line;
  if (firstLine && line.compare(0, Utf8ByteOrderMark.size(), Utf8ByteOrderMark) == 0) converted.erase(0, 1);
  return converted;
}

// The formula of one line: at most 255 characters, everything up to and
// including the first ":" removed.
std::string FormulaOfLine(const std::string& line) {
  std::string text = line.substr(0, MaxLineLength);
  const size_t colon = text.find(':');
  if (colon != std::string::npos) text.erase(0, colon + 1);
  return text;
}

}  // namespace

std::string FormulaFileName(const std::string& plotFileName) {
  const size_t slash = plotFileName.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  return plotFileName.substr(0, plotFileName.find('.', start)) + FormulaFileExtension;
}

bool FormulaFileIsPlotFile(const std::string& plotFileName) {
  const std::string formulaFileName = FormulaFileName(plotFileName);
  if (formulaFileName.size() != plotFileName.size()) return false;
  for (size_t i = 0; i < plotFileName.size(); ++i)
    if (platform::UpCase(static_cast<uint8_t>(plotFileName[i])) !=
        platform::UpCase(static_cast<uint8_t>(formulaFileName[i])))
      return false;
  return true;
}

int WriteFormulaFile(const state::ProgramState& state, platform::SaveFile& file) {
  std::string bytes;
  for (int slot = 1; slot <= state.FormulaCount && slot <= state::SlotCount; ++slot) {
    bytes += static_cast<char>('0' + slot);
    bytes += ':';
    bytes += state.Slots[slot].FormulaText;
    bytes += Cr;
    bytes += Lf;
  }
  return platform::WriteSavePiece(file, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void ReadTestFormulas(state::ProgramState& state) {
  std::string bytes;
  if (!platform::ReadWholeFile(TestFileName, bytes, TestFileReadLimit)) return;
  size_t pos = 0;
  // Formulas fill the slots in the order of their lines; once the nine
  // slots are full, the rest of the file is left unread.
  while (!AtEndOfFile(bytes, pos) && state.FormulaCount < state::SlotCount) {
    const bool firstLine = pos == 0;
    const std::string text = FormulaOfLine(LineAsCp865(NextLine(bytes, pos), firstLine));
    if (text.empty()) continue;
    ++state.FormulaCount;
    state.Slots[state.FormulaCount].FormulaText = text;
  }
}

}  // namespace control

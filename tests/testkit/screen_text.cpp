#include "testkit/screen_text.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace testkit {

namespace {

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> lines;
  std::istringstream in(s);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Splits a UTF-8 row into its characters.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  for (size_t i = 0; i < row.size();) {
    const unsigned char c = static_cast<unsigned char>(row[i]);
    // The lead byte tells the length: 0xC3 starts two bytes, 0xE2 three.
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    cells.push_back(row.substr(i, len));
    i += len;
  }
  return cells;
}

}  // namespace

std::string SnapRow(const std::string& snapshot, int row) {
  auto lines = Lines(snapshot);
  return row >= 1 && row <= static_cast<int>(lines.size()) && row <= 25 ? lines[row - 1] : "";
}

std::string SnapCells(const std::string& snapshot, int column, int row, int count) {
  auto cells = Cells(SnapRow(snapshot, row));
  std::string out;
  // Cells past the row's end are left out, so the result may be shorter than count.
  for (int c = column; c < column + count && c >= 1 && c <= static_cast<int>(cells.size()); ++c) out += cells[c - 1];
  return out;
}

int SnapAttr(const std::string& snapshot, int column, int row) {
  auto lines = Lines(snapshot);
  if (lines.size() < 51 || row < 1 || row > 25 || column < 1 || column > 80) return -1;
  return std::stoi(lines[25 + row].substr((column - 1) * 2, 2), nullptr, 16);
}

SnapshotCursor SnapCursor(const std::string& snapshot) {
  for (const std::string& line : Lines(snapshot)) {
    SnapshotCursor c;
    if (std::sscanf(line.c_str(), "cursor %d %d %d %d", &c.Column, &c.Row, &c.Start, &c.End) == 4) return c;
  }
  return SnapshotCursor{};
}

}  // namespace testkit

// Reading text-screen snapshots (script::TextSnapshot) in tests.
#pragma once
#include <string>

namespace testkit {

// Row 1..25 of a snapshot, as UTF-8.
std::string SnapRow(const std::string& snapshot, int row);
// The characters of row `row` from column `column` (1-based), `count` of them.
std::string SnapCells(const std::string& snapshot, int column, int row, int count);
// The attribute byte of a cell.
int SnapAttr(const std::string& snapshot, int column, int row);
// The cursor line: column, row, first and last scan line.
bool SnapCursor(const std::string& snapshot, int& column, int& row, int& start, int& end);

}  // namespace testkit

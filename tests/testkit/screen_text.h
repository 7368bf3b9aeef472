// Reading text-screen snapshots (script::TextSnapshot) in tests.
#pragma once
#include <ostream>
#include <string>

namespace testkit {

// Row 1..25 of a snapshot, as UTF-8.
std::string SnapRow(const std::string& snapshot, int row);
// The characters of row `row` from column `column` (1-based), `count` of them.
std::string SnapCells(const std::string& snapshot, int column, int row, int count);
// The attribute byte of a cell; -1 when the snapshot has no such cell.
int SnapAttr(const std::string& snapshot, int column, int row);

// The cursor a snapshot records: its cell (1-based) and its first and last
// scan line; all -1 when the snapshot records no cursor.
struct SnapshotCursor {
  int Column = -1, Row = -1, Start = -1, End = -1;
  bool operator==(const SnapshotCursor&) const = default;
};
SnapshotCursor SnapCursor(const std::string& snapshot);

inline std::ostream& operator<<(std::ostream& out, const SnapshotCursor& c) {
  return out << "cursor at column " << c.Column << ", row " << c.Row << ", lines " << c.Start << ".." << c.End;
}

}  // namespace testkit

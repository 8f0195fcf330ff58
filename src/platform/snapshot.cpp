// Snapshots: what they hold and when they are taken. See snapshot.h.
#include "platform/snapshot.h"

#include "platform/cp437.h"
#include "platform/text_console.h"
#include "platform/trace.h"
#include "platform/video.h"

namespace vlma1 {

std::string SnapshotDir;

// Reads each cell's character with CellChar, rows 1 to kTextRows and columns 1 to kTextColumns,
// and converts one row at a time from CP437, so every row, the last included, ends in a newline.
std::string TextScreenAsUtf8() {
  std::string out;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) line += static_cast<char>(CellChar(column, row));
    out += Cp437ToUtf8(line);
    out += '\n';
  }
  return out;
}

void WriteSnapshot(const std::string& name) {
  TraceEvent("snap " + name);
  StoreSnapshot(name);
}

void WriteSnapshotIfAsked(const std::string& name) {
  // An empty SnapshotDir means none were asked for, so the exit path writes nothing here.
  if (!SnapshotDir.empty()) WriteSnapshot(name);
}

}  // namespace vlma1

// RowStore: the scrollback of the text-mode viewer, one heap node per
// stored screen row in a singly linked list. Nodes come from the accounted
// heap one at a time, so a piece of any length either fits the heap or ends
// the program with run-time error 203.
#include <algorithm>

#include "ansi/ansi.h"

namespace vlma1 {

HeapBox<RowNode> RowStoreHead;
RowNode* RowStoreCursor = nullptr;
std::int16_t RowCount = 0;

namespace {

// Cell offsets of a rectangle, row after row, at most one node's 80 cells.
template <class F>
void ForEachCell(int left, int top, int right, int bottom, F action) {
  std::size_t slot = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right && slot < 80; ++column, ++slot) {
      if (column >= 1 && column <= kTextColumns && row >= 1 && row <= kTextRows) action(slot, column, row);
    }
  }
}

}  // namespace

void StoreRows(int left, int top, int right, int bottom) {
  if (RowStoreCursor == nullptr) return;
  ForEachCell(left, top, right, bottom, [](std::size_t slot, int column, int row) {
    RowStoreCursor->cells[slot * 2] = CellChar(column, row);
    RowStoreCursor->cells[slot * 2 + 1] = CellAttr(column, row);
  });
  RowStoreCursor->next = HeapBox<RowNode>(kRowNodeCharge, "StoreRows");
  RowStoreCursor = RowStoreCursor->next.get();
}

void RestoreRows(int left, int top, int right, int bottom) {
  if (RowStoreCursor == nullptr) return;
  ForEachCell(left, top, right, bottom, [](std::size_t slot, int column, int row) {
    CellChar(column, row) = RowStoreCursor->cells[slot * 2];
    CellAttr(column, row) = RowStoreCursor->cells[slot * 2 + 1];
  });
  RowStoreCursor = RowStoreCursor->next.get();
}

// Unlinks node by node: a recursive release of a long list would run deep.
void ReleaseRowStore() {
  HeapBox<RowNode> node = std::move(RowStoreHead);
  while (node) {
    HeapBox<RowNode> next = std::move(node->next);
    node = std::move(next);
  }
  RowStoreCursor = nullptr;
}

RowNode* RowStoreRow(int k) {
  RowNode* node = RowStoreHead.get();
  for (int i = 1; i < k && node != nullptr; ++i) node = node->next.get();
  return k >= 1 ? node : nullptr;
}

}  // namespace vlma1

// RowStore: the scrollback of the text-mode viewer, one heap node per
// stored screen row in a singly linked list. Nodes come from the accounted
// heap one at a time, so a piece of any length either fits the heap or ends
// the program with run-time error 203.
#include <algorithm>
#include <cstring>

#include "ansi/ansi.h"

namespace vlma1 {

HeapBox<RowNode> RowStoreHead;
RowNode* RowStoreCursor = nullptr;
std::int16_t RowCount = 0;

namespace {

// The on-screen runs of a rectangle's cells, row after row, at most one
// node's 80 cells: action(slot, column, row, count) for each run of `count`
// cells from (column, row), which fill the node from `slot`. Cells off the
// screen keep their slots but are skipped.
template <class F>
void ForEachRun(int left, int top, int right, int bottom, F action) {
  constexpr int kSlots = 80;
  int slot = 0;
  for (int row = top; row <= bottom && slot < kSlots; ++row) {
    if (right < left) continue;
    const int width = std::min(right - left + 1, kSlots - slot);
    const int first = std::max(left, 1);
    const int last = std::min(left + width - 1, kTextColumns);
    if (row >= 1 && row <= kTextRows && first <= last) action(static_cast<std::size_t>(slot + first - left), first, row, static_cast<std::size_t>(last - first + 1));
    slot += width;
  }
}

}  // namespace

void StoreRows(int left, int top, int right, int bottom) {
  if (RowStoreCursor == nullptr) return;
  ForEachRun(left, top, right, bottom, [](std::size_t slot, int column, int row, std::size_t count) {
    std::memcpy(&RowStoreCursor->cells[slot * 2], &CellChar(column, row), count * 2);
  });
  RowStoreCursor->next = HeapBox<RowNode>(kRowNodeCharge, "StoreRows");
  RowStoreCursor = RowStoreCursor->next.get();
}

void RestoreRows(int left, int top, int right, int bottom) {
  if (RowStoreCursor == nullptr) return;
  ForEachRun(left, top, right, bottom, [](std::size_t slot, int column, int row, std::size_t count) {
    std::memcpy(&CellChar(column, row), &RowStoreCursor->cells[slot * 2], count * 2);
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

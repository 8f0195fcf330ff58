// The most rows of an ANSI piece the reader can hold while it plays.
#pragma once

#include "ansi/ansi.h"
#include "platform/heap.h"

namespace vlma1::tools {

// While the viewer plays a piece, the row store has the accounted heap to
// itself: the main menu gives its labels back before a section menu runs,
// the section menu gives its table back before it opens the viewer, the
// opening and closing pieces are shown with no menu at all, the screen
// backup and the archive reader's buffer live outside the heap, and "V"
// releases the store before the miniature takes its memory. The store keeps
// one node per row and one empty node after the last.
constexpr int kMostPieceRows = static_cast<int>(AccountedHeap::kCapacity / AccountedHeap::Charge(kRowNodeCharge)) - 1;

}  // namespace vlma1::tools

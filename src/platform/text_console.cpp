// The text console. See text_console.h for the contract.
#include "platform/text_console.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/trace.h"
#include "platform/video.h"

namespace vlma1 {

// Console draws into the shared Video memory and hardware cursor. Output calls take the cursor
// from Video in screen positions, write cells through CellChar and CellAttr inside the window
// bounded by left_, right_, top_ and bottom_, and store the cursor back. Row moves copy a
// window-wide run of bytes, two per cell, from row to row. Key reads drain Keyboard.bytes first
// and turn to the active backend only when it is empty.
TextConsole Console;

void TextConsole::Reset() {
  left_ = 1;
  top_ = 1;
  right_ = 80;
  bottom_ = 25;
  attribute_ = 0x07;
  breakChecking_ = BreakChecking::On;
}

void TextConsole::TextMode() {
  SetTextMode();
  left_ = 1;
  top_ = 1;
  right_ = 80;
  bottom_ = 25;
  attribute_ = kStartAttribute;
}

void TextConsole::SetWindow(int left, int top, int right, int bottom) {
  // A rejected window leaves both the window and the cursor as they were.
  if (left < 1 || top < 1 || right > kTextColumns || bottom > kTextRows || left > right || top > bottom) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  Video.cursorColumn = static_cast<std::uint8_t>(left);
  Video.cursorRow = static_cast<std::uint8_t>(top);
}

void TextConsole::MoveCursor(int column, int row) {
  // Converts window-relative to screen positions: in a window starting at column 11, column 5 is
  // screen column 15.
  int screenColumn = left_ + column - 1;
  int screenRow = top_ + row - 1;
  if (column < 1 || row < 1 || screenColumn > right_ || screenRow > bottom_) return;
  Video.cursorColumn = static_cast<std::uint8_t>(screenColumn);
  Video.cursorRow = static_cast<std::uint8_t>(screenRow);
}

int TextConsole::CursorColumn() const { return Video.cursorColumn - left_ + 1; }
int TextConsole::CursorRow() const { return Video.cursorRow - top_ + 1; }

void TextConsole::SetTextColor(int v) {
  std::uint8_t foreground = static_cast<std::uint8_t>(v & 0x0F);
  // Example: v = 20 gives foreground 4 and blink bit 0x80, and the 0x70 mask keeps the background
  // bits.
  std::uint8_t blink = v >= 16 ? 0x80 : 0x00;
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | foreground | blink);
}

void TextConsole::SetBackground(int v) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((v & 0x07) << 4));
}

void TextConsole::FillRow(int row, int fromColumn) {
  for (int column = fromColumn; column <= right_; ++column) {
    CellChar(column, row) = ' ';
    CellAttr(column, row) = attribute_;
  }
}

// Moves the window's rows from fromRow+1 to the bottom up by one; the bottom
// row becomes blank in the current attribute.
void TextConsole::ScrollUp(int fromRow) {
  // Each row is copied into the one above it, never onto itself, so a plain
  // copy does (a move costs more under the sanitizers).
  std::size_t width = static_cast<std::size_t>(right_ - left_ + 1) * 2;
  for (int row = fromRow; row < bottom_; ++row) std::memcpy(&CellChar(left_, row), &CellChar(left_, row + 1), width);
  FillRow(bottom_, left_);
}

void TextConsole::WriteChar(std::uint8_t byte) {
  // Control bytes move the screen cursor. CR leaves the row and LF leaves the column unchanged,
  // which is why LineBreak sends both.
  int column = Video.cursorColumn;
  int row = Video.cursorRow;
  switch (byte) {
    // The bell only leaves a trace line, and the cursor stays where it is.
    case 7:
      TraceEvent("bell");
      return;
    case 8:
      if (column > left_) --column;
      break;
    case 13:
      column = left_;
      break;
    case 10:
      ++row;
      break;
    default:
      CellChar(column, row) = byte;
      CellAttr(column, row) = attribute_;
      // Example: in the full screen, a glyph at column 80, row 25 moves the cursor to column 1,
      // row 26. That scrolls the window and puts the cursor back on row 25.
      if (++column > right_) {
        column = left_;
        ++row;
      }
      break;
  }
  if (row > bottom_) {
    ScrollUp(top_);
    row = bottom_;
  }
  Video.cursorColumn = static_cast<std::uint8_t>(column);
  Video.cursorRow = static_cast<std::uint8_t>(row);
}

int TextConsole::GlyphRoom() const {
  const int column = Video.cursorColumn;
  const int row = Video.cursorRow;
  // Example: with the right edge at 80 and the cursor at column 75, there is room for 5 glyphs in
  // columns 75 to 79. The cursor then ends on column 80, so a run never needs the wrap or scroll
  // that WriteChar would do.
  if (column < left_ || column >= right_ || row < top_ || row > bottom_) return 0;
  return right_ - column;
}

void TextConsole::WriteGlyphs(std::span<const std::uint8_t> glyphs) {
  const std::size_t count = std::min(glyphs.size(), static_cast<std::size_t>(GlyphRoom()));
  // The cells of one row lie side by side, character then attribute, so the run is written with a
  // stride of two bytes.
  std::uint8_t* cell = &CellChar(Video.cursorColumn, Video.cursorRow);
  for (std::size_t i = 0; i < count; ++i) {
    cell[i * 2] = glyphs[i];
    cell[i * 2 + 1] = attribute_;
  }
  Video.cursorColumn = static_cast<std::uint8_t>(Video.cursorColumn + count);
}

void TextConsole::WriteText(std::string_view bytes) {
  for (char c : bytes) WriteChar(static_cast<std::uint8_t>(c));
}

void TextConsole::WriteNumber(long value) { WriteText(std::to_string(value)); }

void TextConsole::LineBreak() {
  WriteChar(13);
  WriteChar(10);
}

void TextConsole::ClearWindow() {
  // Every row of the window blanks alike: the first is filled cell by cell
  // and copied to the others.
  FillRow(top_, left_);
  const std::size_t width = static_cast<std::size_t>(right_ - left_ + 1) * 2;
  for (int row = top_ + 1; row <= bottom_; ++row) std::memcpy(&CellChar(left_, row), &CellChar(left_, top_), width);
  Video.cursorColumn = static_cast<std::uint8_t>(left_);
  Video.cursorRow = static_cast<std::uint8_t>(top_);
}

void TextConsole::ClearToEndOfLine() { FillRow(Video.cursorRow, Video.cursorColumn); }

void TextConsole::InsertLine() {
  std::size_t width = static_cast<std::size_t>(right_ - left_ + 1) * 2;
  // Copying from the bottom up reads each row before the row below overwrites it with its copy.
  // The old bottom row is lost.
  for (int row = bottom_; row > Video.cursorRow; --row) std::memcpy(&CellChar(left_, row), &CellChar(left_, row - 1), width);
  FillRow(Video.cursorRow, left_);
}

void TextConsole::DeleteLine() { ScrollUp(Video.cursorRow); }

bool TextConsole::KeyWaiting(KeyCheck check) {
  // A BufferOnly check never calls the backend, so it cannot make a headless run type its next
  // scripted key.
  if (Keyboard.bytes.empty() && check == KeyCheck::Look && ActiveBackend) ActiveBackend->LookForKey();
  return !Keyboard.bytes.empty();
}

std::uint8_t TextConsole::ReadKey() {
  if (Keyboard.bytes.empty() && ActiveBackend) ActiveBackend->LookForKey();
  while (Keyboard.bytes.empty() && ActiveBackend) ActiveBackend->WaitForKey();
  RunWakeHooks();
  std::uint8_t key = 0;
  if (!Keyboard.bytes.empty()) {
    key = Keyboard.bytes.front();
    Keyboard.bytes.pop_front();
  }
  // KeyTaken is called after every read, even one that found no key.
  if (ActiveBackend) ActiveBackend->KeyTaken();
  TraceEvent("key " + std::to_string(key));
  return key;
}

void TextConsole::Delay(std::uint32_t ms) { DelayMs(ms); }

}  // namespace vlma1

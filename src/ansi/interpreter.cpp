// AnsiToScreen: plays one piece of the archive into the text screen through
// the console, as a terminal would, so the screen scrolls when the art runs
// past row 25. Every row about to scroll off the top is first appended to
// the row store, and at the end the 25 rows of the final screen follow, so
// the store holds the whole piece, top to bottom, each row once.
//
// Moves go through the console's move, so a target outside the screen leaves
// the cursor where it is: moves are never clamped. A cursor down or right on
// row 25 therefore neither moves nor scrolls, and appends nothing.
//
// The piece is read a block at a time and its text reaches the screen a run
// at a time: glyphs that land before the window's right edge neither wrap
// nor scroll, so they go straight into video memory; a control byte and the
// glyph at the edge take the byte-by-byte way, which stores and scrolls.
#include "ansi/ansi.h"

namespace vlma1 {

namespace {

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;

// The bytes the console does not draw as glyphs.
constexpr bool IsControl(std::uint8_t byte) {
  return byte == kBell || byte == kBackspace || byte == kLineFeed || byte == kFormFeed || byte == kCarriageReturn;
}

class TextModeTarget final : public AnsiTarget {
 public:
  void PutChar(std::uint8_t byte) override {
    int column = Console.CursorColumn();
    int row = Console.CursorRow();
    bool glyph = !IsControl(byte);
    if ((byte == kLineFeed && row == kTextRows) || (glyph && column == kTextColumns && row == kTextRows)) {
      ++RowCount;
      StoreRows(1, 1, 80, 1);  // the top row, before it scrolls away
    }
    if (byte == kFormFeed) {
      Console.ClearWindow();
    } else {
      Console.WriteChar(byte);
    }
  }

  void PutText(std::span<const std::uint8_t> bytes) override {
    while (!bytes.empty()) {
      // The glyphs that fit before the right edge, at once.
      const std::size_t room = static_cast<std::size_t>(Console.GlyphRoom());
      std::size_t run = 0;
      while (run < room && run < bytes.size() && !IsControl(bytes[run])) ++run;
      if (run > 0) {
        Console.WriteGlyphs(bytes.first(run));
      } else {
        PutChar(bytes.front());
        run = 1;
      }
      bytes = bytes.subspan(run);
    }
  }

  void Command(char letter, int count, const std::array<std::uint8_t, 51>& p) override {
    int column = Console.CursorColumn();
    int row = Console.CursorRow();
    int n = p[1] == 0 ? 1 : p[1];
    switch (letter) {
      case 'A': Console.MoveCursor(column, row - n); break;
      case 'B': Console.MoveCursor(column, row + n); break;
      case 'C': Console.MoveCursor(column + n, row); break;
      case 'D': Console.MoveCursor(column - n, row); break;
      case 'H':
      case 'F': {
        int targetRow = p[1] == 0 ? 1 : p[1];
        int targetColumn = count == 1 || p[2] == 0 ? 1 : p[2];
        if (targetRow == 25) targetRow = 24;  // row 25 is taken as 24 so the art never scrolls
        Console.MoveCursor(targetColumn, targetRow);
        break;
      }
      case 'J':
        if (count == 1 && p[1] == 2) Console.ClearWindow();
        break;
      case 'K':
        if (count == 1 && p[1] == 0) Console.ClearToEndOfLine();
        break;
      case 'S':
        savedColumn_ = column;
        savedRow_ = row;
        break;
      case 'U': Console.MoveCursor(savedColumn_, savedRow_); break;
      default: break;
    }
  }

  void SetColors(int foreground, int background) override {
    Console.SetTextColor(foreground >= 128 ? (foreground & 0x0F) + 16 : foreground);
    Console.SetBackground(background);
  }

  bool HonoursBlink() const override { return true; }

 private:
  // Before the first save the position is the top left.
  int savedColumn_ = 1;
  int savedRow_ = 1;
};

}  // namespace

void AnsiToScreen(const std::string& fileName, int startLine) {
  std::string place = "AnsiToScreen(\"" + fileName + "\", " + std::to_string(startLine) + ")";
  // A new store replaces an old one, which goes back to the heap first.
  ReleaseRowStore();
  RowStoreHead = HeapBox<RowNode>(kRowNodeCharge, place);
  RowStoreCursor = RowStoreHead.get();
  RowCount = 0;

  AnsiArchiveReader archive(fileName, startLine, place);
  TextModeTarget target;
  AnsiCollector collector(target);
  Console.ClearWindow();
  // A piece without its end mark ends at the end of the file.
  while (!collector.Finished()) {
    const std::span<const std::uint8_t> block = archive.NextBlock();
    if (block.empty()) break;
    collector.Feed(block);
  }

  for (int row = 1; row <= kTextRows; ++row) {
    ++RowCount;
    StoreRows(1, row, 80, row);
  }
}

}  // namespace vlma1

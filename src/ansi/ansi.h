// ANSI art: the archive of the magazine's pieces and its piece table, the
// escape-sequence collector and colour command shared by every renderer, the
// text-mode interpreter and the row store it fills for the scrolling viewer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"

namespace vlma1 {

// --- The archive --------------------------------------------------------------

struct AnsiPiece {
  int item;          // the ANSI item number the menus pass to the viewer
  int startLine;     // lines skipped before the piece
  int graphicsItem;  // the item under which the picture dispatch shows it
};

// The pieces of "VLMA1ANS.DAT". There is no item 8.
inline constexpr std::array<AnsiPiece, 17> AnsiPieces = {{
    {2, 0, 4},      {3, 927, 5},    {4, 1261, 6},   {5, 1629, 7},   {6, 2980, 8},   {7, 3272, 9},
    {9, 3814, 10},  {10, 3879, 11}, {11, 3926, 12}, {12, 4179, 13}, {13, 4438, 14}, {14, 4459, 15},
    {15, 4471, 16}, {16, 4511, 17}, {17, 4587, 18}, {18, 4805, 19}, {19, 5074, 20},
}};

constexpr const char* kAnsiArchive = "VLMA1ANS.DAT";

const AnsiPiece* FindAnsiPiece(int item);
// Lines from a piece's start to the next piece's (nothing for the last).
std::optional<int> AnsiSlotLines(const AnsiPiece& piece);

// Reads a piece out of an archive byte by byte: skips the start line's
// number of lines (a line ends at CR, an LF right after it belongs to the
// same end; a lone LF is an ordinary byte; byte 26 stops the skip), then
// gives the piece's bytes until the end of the file.
class AnsiArchiveReader {
 public:
  AnsiArchiveReader(const std::string& fileName, int startLine, const std::string& place);
  std::optional<std::uint8_t> Next();
  // The bytes read ahead that Next would give one by one, at least one of
  // them; nothing at the end of the file. They count as given.
  std::span<const std::uint8_t> NextBlock();

 private:
  std::optional<std::uint8_t> Peek();

  DosFile file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
};

// --- Escape sequences ---------------------------------------------------------------

// What a renderer does with an interpreted piece. The collector calls it for
// every byte shown as text (also the bytes of a broken sequence replayed),
// every final command but "M", and the colours every "M" arrives at.
class AnsiTarget {
 public:
  virtual ~AnsiTarget() = default;
  virtual void PutChar(std::uint8_t byte) = 0;
  // A run of bytes shown as text, as PutChar on each in turn; a target
  // that can take a run whole overrides it.
  virtual void PutText(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) PutChar(byte);
  }
  // letter: one of A B C D F H J K S U. n is parameter 1, or 1 when it is 0.
  virtual void Command(char letter, int count, const std::array<std::uint8_t, 51>& parameters) = 0;
  // foreground: colour 0 to 15, plus 128 when the blink mark is set;
  // background: 0 to 15 (a console takes it mod 8).
  virtual void SetColors(int foreground, int background) = 0;
  // Whether code 5 sets the blink mark (text) or does nothing (graphics).
  virtual bool HonoursBlink() const = 0;
};

// The interpreter's state for one piece, fed one byte at a time or a block
// at a time (the same). Parameters are numbered 1 to 50 (index 0 unused) and
// wrap at 256; the collected text holds at most 255 bytes.
class AnsiCollector {
 public:
  explicit AnsiCollector(AnsiTarget& target) : target_(target) {}

  void FeedByte(std::uint8_t byte);
  // Feeds the bytes up to the end mark (none after it): the text between
  // sequences goes to the target a run at a time.
  void Feed(std::span<const std::uint8_t> bytes);
  bool Finished() const { return finished_; }

 private:
  void Collect(std::uint8_t byte);
  void SelectColors();
  void Replay();
  void Append(std::uint8_t byte);

  AnsiTarget& target_;
  std::array<std::uint8_t, 255> collected_{};
  std::size_t collectedLength_ = 0;
  std::array<std::uint8_t, 51> parameters_{};
  int count_ = 1;
  bool bold_ = false;
  bool finished_ = false;
  bool collecting_ = true;
  int background_ = 0;
  int foreground_ = 15;
  int previousBackground_ = 0;
};

// --- The row store --------------------------------------------------------------

// One stored screen row: 80 cells of character and attribute, and the link
// to the next row. Charged at its original size: 160 bytes and a 4-byte link.
struct RowNode {
  std::array<std::uint8_t, 160> cells{};
  HeapBox<RowNode> next;
};
constexpr std::size_t kRowNodeCharge = 164;

// The scrollback of the text-mode viewer. After AnsiToScreen: RowCount
// filled nodes, row 1 of the piece first, then one empty node, which is
// RowStoreCursor. The viewer walks it and releases it.
extern HeapBox<RowNode> RowStoreHead;
extern RowNode* RowStoreCursor;
extern std::int16_t RowCount;

// Copies a rectangle of video memory (at most 80 cells) into the node at
// RowStoreCursor, then links a new empty node after it and moves there.
void StoreRows(int left, int top, int right, int bottom);
// Copies the node at RowStoreCursor back into the rectangle and moves on.
void RestoreRows(int left, int top, int right, int bottom);
// Gives every node back to the heap.
void ReleaseRowStore();
// The node of row k (1-based), or null past the end.
RowNode* RowStoreRow(int k);

// --- The text-mode interpreter -------------------------------------------------------

// Plays the piece at `startLine` of the archive into the text screen through
// the console, keeping every row that scrolls off and then the final screen
// in the row store.
void AnsiToScreen(const std::string& fileName, int startLine);

// --- The viewer and the miniature -------------------------------------------------

// The stored row shown on screen row 25 while a piece is browsed; right after
// the prompt it is RowCount + 1 (the piece's last 24 rows over an empty row).
extern std::int16_t ViewBottom;

// Gives the row store back and forgets where the viewer stood, as the
// program starts (tests).
void ResetAnsiState();

// Whether the viewer lets the user scroll item `item`: the gallery's pieces
// and the member list do; the logos and the opening and closing pieces are
// shown as they end, one screen.
bool ViewerScrolls(int item);

// Plays ANSI item `item` (2 to 7, 9 to 19) with its prompt, then lets the
// user browse it: Up/Down by a row, PgUp/PgDn by 24 rows, "V" for the
// miniature, Enter or Esc to leave. Puts the caller's screen back (but for
// the opening and closing pieces, 17 and 18, which stay) and leaves LastKey
// at 255. The caller has the whole screen as its window.
void ViewAnsi(std::uint8_t item);

// Draws the piece at `startLine` of the archive as a 320x200 miniature in
// graphics mode 0 and returns with it on the screen; the caller closes
// graphics.
void AnsiToGraphics(const std::string& fileName, int startLine);

}  // namespace vlma1

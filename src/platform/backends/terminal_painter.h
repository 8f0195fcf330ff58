// Video memory as terminal output: the bytes that make a terminal show the
// 80x25 text screen, the DAC's colours and the hardware cursor.
//
// TerminalPainter remembers what it last put on the terminal and, given the
// state of `Video`, returns the bytes that bring the terminal up to date:
//
//   - each cell as the Unicode form of its CP437 glyph (bytes 0 and 255 as
//     blanks), so no byte of video memory ever reaches the terminal raw;
//   - colours taken through the attribute palette and the DAC, so fades show,
//     as 24-bit SGR colours or the nearest of xterm's 256;
//   - attribute bit 7 as SGR 5 (blink) or as the bright half of the
//     background, as the blink mode says;
//   - only the cells whose look changed since the last frame, compared as
//     the eye sees them: a glyph without foreground pixels (a blank) shows
//     only its background, a full block only its foreground (and its
//     background while it blinks), so a fade that leaves the visible colours
//     alone sends nothing;
//   - one SGR where the pen must change, naming only what changed, with the
//     parts a cell does not show left as they are or set for the next cell;
//   - the shortest cursor move (CUP, or relative moves where they are
//     shorter; none where the cursor already is), or the unchanged cells in
//     between written over when that is shorter still;
//   - the screen centred in a larger terminal, on black (SGR 48 before the
//     clear, which terminals fill with the pen's background);
//   - on a terminal of 24 rows, 24 of the 25 rows: rows 1-24 or rows 2-25 as
//     ChooseShownRows decides from what the screen is doing, the left-out
//     edge marked by a thin arrow in the last column of the row beside it
//     (see ChooseShownRows below);
//   - a short centred request to enlarge a terminal narrower than 80 columns
//     or shorter than 24 rows, naming the size it has;
//   - the cursor at its place when the PC shows it, underline or block by its
//     scan lines (DECSCUSR where the terminal has it), hidden otherwise.
//
// The painter writes nothing itself and never touches the terminal's modes;
// the first frame, and the first after Invalidate or a size change, clears
// the terminal and draws every cell. It emits only CUP, CUU, CUD, CUF, CUB,
// CNL, CPL, CHA, SGR 0/5/25/38/48, ED 2, DECTCEM (?25) and DECSCUSR besides
// the glyphs' UTF-8, and never relies on an automatic wrap. No C0 control but
// ESC ever goes out: CR, LF and BS would be shorter moves, but the tty's
// output processing, which the terminal backend leaves as the user set it,
// may turn them into something else (ONLCR, OCRNL, ONOCR).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/video.h"

namespace vlma1 {

enum class ColourDepth : std::uint8_t {
  TrueColour,  // SGR 38;2 and 48;2
  Xterm256,    // SGR 38;5 and 48;5, the nearest of the 6x6x6 cube and grey ramp
};

// What COLORTERM says about the terminal: "truecolor" or "24bit" promise
// 24-bit colour, anything else (or nothing) gets 256 colours.
ColourDepth ColourDepthFor(std::string_view colorterm);

// The xterm colour (16 to 255) nearest to an RGB colour. The 16 system colours
// are never chosen: users and themes redefine them.
std::uint8_t NearestXterm256(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Appends the SGR parameters that select colour `code` (as Cell colours are
// coded) as foreground (selector 38) or background (48).
void AppendColour(std::string& out, int selector, std::uint32_t code, ColourDepth depth);

// How much of its cell a CP437 glyph inks in the VGA face: nothing (the
// blanks 0, 32 and 255), all of it (the full block 219), or some. The test
// holds this table against the face's own bitmaps.
enum class GlyphInk : std::uint8_t { None, Some, Full };
constexpr GlyphInk InkOf(std::uint8_t character) {
  if (character == 0x00 || character == 0x20 || character == 0xFF) return GlyphInk::None;
  return character == 0xDB ? GlyphInk::Full : GlyphInk::Some;
}

// Where the terminal's cursor is, when the painter knows it.
struct TerminalCursor {
  int column = 0;  // 0-based terminal cell
  int row = 0;
  bool operator==(const TerminalCursor&) const = default;
};

// The shortest bytes that bring the cursor from `from` (nothing when unknown)
// to a 0-based column and row: CUP with its defaults left out, CUU/CUD then
// CUF/CUB, or CNL/CPL/CHA to the line's start then CUF; empty when it is there.
std::string CursorMove(const std::optional<TerminalCursor>& from, int column, int row);

enum class CursorShapes : std::uint8_t {
  Decscusr,  // the terminal takes CSI n SP q
  Fixed,     // the terminal's own cursor shape is left alone (the Linux console)
};

struct TerminalSize {
  int columns = kTextColumns;
  int rows = kTextRows;
  bool operator==(const TerminalSize&) const = default;
};

// The smallest terminal the screen is shown on: one row short of the PC's,
// which costs the row ChooseShownRows leaves out.
inline constexpr TerminalSize kSmallestTerminal{kTextColumns, kTextRows - 1};

// What a terminal too small for the screen shows instead, centred.
std::string EnlargeRequest(TerminalSize seen);

// The rows of the screen a terminal of 24 rows shows.
enum class ShownRows : std::uint8_t {
  Upper,  // rows 1-24; row 25 is left out
  Lower,  // rows 2-25; row 1 is left out
};

// The rows a 24-row terminal shows next, from video memory as it was at the
// last frame (`before`) and as it is now, and the row of the PC's cursor when
// the PC shows it. The rule keeps in view what the user is looking at: the
// cursor, the highlighted menu entry, the row being drawn, the prompt.
//   1. The cursor, where it shows on row 1 or row 25, is in view.
//   2. Where neither row 1 nor row 25 changed (a palette fade changes
//      neither: the rule reads the characters and attributes), the choice
//      stays as it was.
//   3. A scroll shows the side its new rows came in at: when rows 1 to 25-k
//      now hold what rows 1+k to 25 held (1 <= k <= 24: a line or a page
//      forward), rows 2-25; when rows 1+k to 25 hold what rows 1 to 25-k
//      held (back), rows 1-24.
//   4. Otherwise a blank row (no glyph with ink) is not shown in place of
//      one with something on it: when only one of rows 1 and 25 is blank,
//      the other is shown.
//   5. Otherwise the one of rows 1 and 25 that changed is shown (a marquee
//      on the bottom row, a highlight moving along the top bar, a header
//      that counts); when both changed (a new screen), rows 1-24, where the
//      magazine keeps its bars and headers. An ANSI piece appears at once
//      with its prompt on row 25, as a new screen: the prompt's next step,
//      a frame later, brings rows 2-25.
ShownRows ChooseShownRows(ShownRows current, const TextScreen& before, const TextScreen& now, std::optional<int> cursorRow);

class TerminalPainter {
 public:
  TerminalPainter(ColourDepth depth, CursorShapes shapes) : depth_(depth), shapes_(shapes) {}

  // The terminal has this size now; a change repaints everything.
  void Resize(TerminalSize size);

  // What the terminal shows is unknown: the next frame repaints everything.
  void Invalidate();

  // The bytes that make the terminal show `video`; empty when nothing changed.
  std::string Paint(const VideoState& video);

  // Whether a cursor shape was ever sent (it must then be reset at the end).
  bool CursorShapeSent() const { return shapeEverSent_; }

  // The first row of the screen (1 or 2) that the terminal shows, and how
  // many: 25, or 24 on a terminal of 24 rows; as of the last Paint.
  int FirstRowShown() const { return layout_.firstRow + 1; }
  int RowsShown() const { return layout_.rows; }

  // A colour or blink the eye cannot see in a cell.
  static constexpr std::uint32_t kUnseen = 0xFFFFFFFF;
  enum class Blink : std::uint8_t { Off, On, Unseen };

  // A cell as the terminal is to show it, with only what the eye sees of it:
  // what it does not show is kUnseen (or Blink::Unseen), so two cells that
  // look alike compare equal. Colours are SGR colour codes: RGB packed as
  // 0xRRGGBB in 24-bit mode, the xterm index in 256-colour mode.
  struct Cell {
    char32_t glyph = U' ';
    std::uint32_t foreground = kUnseen;
    std::uint32_t background = kUnseen;
    Blink blink = Blink::Unseen;
    bool operator==(const Cell&) const = default;
  };

 private:
  // The terminal's pen: colours kDefault after SGR 0 (the terminal's own).
  static constexpr std::uint32_t kDefault = 0xFFFFFFFE;
  struct Pen {
    std::uint32_t foreground = kDefault;
    std::uint32_t background = kDefault;
    bool blink = false;
    bool operator==(const Pen&) const = default;
  };

  // Where the screen goes on the terminal: its rows firstRow to
  // firstRow + rows - 1 (0-based), from terminal cell (left, top).
  struct Layout {
    int left = 0;
    int top = 0;
    int firstRow = 0;
    int rows = kTextRows;
  };
  enum class Surround : std::uint8_t { TerminalDefault, Black };

  bool Fits() const { return size_.columns >= kSmallestTerminal.columns && size_.rows >= kSmallestTerminal.rows; }
  Layout Place() const;
  std::uint32_t ColourCode(const VideoState& video, int colourNumber) const;
  void PaintEnlargeRequest(std::string& out);
  using Frame = std::array<Cell, kTextColumns * kTextRows>;
  static Pen Adopt(Pen pen, const Cell& cell);
  void AppendSgr(const Pen& from, const Pen& to, std::string& out) const;
  Frame Looks(const VideoState& video) const;
  void MarkLeftOutRow(const VideoState& video, Frame& frame) const;
  void ClearTerminal(Surround surround, std::string& out);
  void MoveTo(int column, int row, std::string& out);
  void Reach(int cell, const Frame& frame, std::string& out);
  std::size_t WriteBytes(const Pen& pen, const Cell& cell) const;
  void Write(const Cell& cell, const Cell& ahead, std::string& out);
  void ShowCursor(bool shown, std::string& out);
  void PlaceCursor(const VideoState& video, std::string& out);

  ColourDepth depth_;
  CursorShapes shapes_;
  TerminalSize size_;
  ShownRows shownRows_ = ShownRows::Upper;
  TextScreen before_{};  // video memory at the last frame; nothing before the first
  Layout layout_;        // as the terminal shows the screen
  bool screenKnown_ = false;  // shown_ matches the terminal
  bool requestShown_ = false;
  Frame shown_{};
  Pen pen_;
  std::optional<TerminalCursor> at_;
  mutable std::string scratch_;  // for measuring what a write would send
  std::optional<bool> cursorShown_;
  std::optional<int> shapeSent_;
  bool shapeEverSent_ = false;
};

}  // namespace vlma1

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
//   - only the cells whose glyph or colours changed since the last frame, and
//     SGR only where the style differs from the cell written before;
//   - the screen centred in a larger terminal, and a short centred request to
//     enlarge one that is smaller than 80x25;
//   - the cursor at its place when the PC shows it, underline or block by its
//     scan lines (DECSCUSR where the terminal has it), hidden otherwise.
//
// The painter writes nothing itself and never touches the terminal's modes;
// the first frame, and the first after Invalidate or a size change, clears
// the terminal and draws every cell. It emits only CUP, SGR 0/5/25/38/48,
// ED 2, DECTCEM (?25) and DECSCUSR besides the glyphs' UTF-8.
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

enum class CursorShapes : std::uint8_t {
  Decscusr,  // the terminal takes CSI n SP q
  Fixed,     // the terminal's own cursor shape is left alone (the Linux console)
};

struct TerminalSize {
  int columns = kTextColumns;
  int rows = kTextRows;
  bool operator==(const TerminalSize&) const = default;
};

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

  // A cell as the terminal is to show it. Colours are SGR colour codes: RGB
  // packed as 0xRRGGBB in 24-bit mode, the xterm index in 256-colour mode.
  struct Cell {
    char32_t glyph = U' ';
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;
    bool blink = false;
    bool operator==(const Cell&) const = default;
  };

 private:
  // The terminal's pen; colours unset after SGR 0 (the terminal's defaults).
  struct Pen {
    std::optional<std::uint32_t> foreground;
    std::optional<std::uint32_t> background;
    bool blink = false;
  };
  struct Place {
    int column = 0;  // 0-based terminal cell
    int row = 0;
    bool operator==(const Place&) const = default;
  };

  bool Fits() const { return size_.columns >= kTextColumns && size_.rows >= kTextRows; }
  std::uint32_t ColourCode(const VideoState& video, int colourNumber) const;
  void PaintEnlargeRequest(std::string& out);
  void ClearTerminal(std::string& out);
  void MoveTo(Place place, std::string& out);
  void UsePen(const Cell& cell, std::string& out);
  void Write(const Cell& cell, std::string& out);
  void ShowCursor(bool shown, std::string& out);
  void PlaceCursor(const VideoState& video, std::string& out);

  ColourDepth depth_;
  CursorShapes shapes_;
  TerminalSize size_;
  bool screenKnown_ = false;  // shown_ matches the terminal
  bool requestShown_ = false;
  std::array<Cell, kTextColumns * kTextRows> shown_{};
  Pen pen_;
  std::optional<Place> at_;  // where the terminal's cursor is, when known
  std::optional<bool> cursorShown_;
  std::optional<int> shapeSent_;
  bool shapeEverSent_ = false;
};

}  // namespace vlma1

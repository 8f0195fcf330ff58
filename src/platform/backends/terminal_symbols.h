// The symbol painter of the terminal's graphics mode: the framebuffer through
// the DAC as Unicode block symbols, chosen by libchafa, for terminals that
// take no pictures.
//
// Contract:
//   - Paint draws the frame over the placement's cells: chafa averages the
//     mode's pixels down to the cells and picks each cell's symbol (space,
//     full, half or quadrant block) and its two colours, 24-bit or the
//     nearest of xterm's 16 to 255 as the ColourDepth says. Cells are read
//     back one by one and written here: only the cells that differ from what
//     this painter last wrote there, or all of them when `whole` is set or
//     the placement's size changed, each as CUP where the cursor is not
//     already there, SGR 38/48 where the pen changes, and the glyph's UTF-8.
//     No other control is ever written.
//   - Forget drops what it knows of the cells: the next Paint writes them all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/terminal_graphics.h"

namespace vlma1 {

class TerminalSymbols {
 public:
  explicit TerminalSymbols(ColourDepth depth);
  ~TerminalSymbols();
  TerminalSymbols(const TerminalSymbols&) = delete;
  TerminalSymbols& operator=(const TerminalSymbols&) = delete;

  // Appends to `out` the bytes that show `graphics` through `dac` at `place`,
  // in a terminal `terminalColumns` wide.
  void Paint(const GraphicsState& graphics, const DacPalette& dac, GraphicsPlacement place, int terminalColumns, bool whole,
             std::string& out);

  void Forget() { cells_.clear(); }

 private:
  struct Chafa;
  // A symbol cell: its glyph and SGR colour codes (0xRRGGBB, or the xterm index).
  struct SymbolCell {
    char32_t glyph = U' ';
    std::uint32_t foreground = 0;
    std::uint32_t background = 0;
    bool operator==(const SymbolCell&) const = default;
  };

  ColourDepth depth_;
  std::unique_ptr<Chafa> chafa_;
  std::vector<SymbolCell> cells_;  // what each cell of the placement shows
  // The frame through the DAC as chafa takes it, kept between pictures: a
  // picture of the same size allocates nothing and writes every byte.
  std::unique_ptr<std::uint8_t[]> frame_;
  std::size_t frameSize_ = 0;
};

}  // namespace vlma1

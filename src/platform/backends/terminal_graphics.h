// Graphics mode in the terminal: the 256-colour framebuffer of `Graphics`,
// each pixel through the DAC, as block symbols chosen by libchafa or as
// sixel or kitty pictures.
//
// Contract:
//   - Three ways to show a picture (GraphicsProtocol): sixel images, kitty
//     graphics-protocol images, or Unicode symbols (space, full, half and
//     quadrant blocks) in 24-bit SGR colours, or in the nearest of xterm's
//     colours 16 to 255 when the text painter's ColourDepth is Xterm256.
//   - ChooseGraphicsProtocol reads the value of VLMA1_TERM_GRAPHICS: sixel,
//     kitty or symbols force that way; auto (or unset, empty) looks at the
//     environment, in this order:
//       1. inside tmux or screen (TMUX or STY set, TERM screen* or tmux*):
//          symbols, as images do not pass a multiplexer;
//       2. KITTY_WINDOW_ID set or TERM=xterm-kitty: kitty;
//       3. chafa's terminal database (chafa_term_db_detect on the
//          environment) knows the terminal to take sixels (foot, mlterm,
//          WezTerm, Konsole...): sixel; to take kitty images: kitty;
//       4. otherwise symbols: they work everywhere. (xterm takes sixels only
//          when started as a VT340, which the environment does not tell, so
//          it gets symbols unless the variable says sixel.)
//     Any other value gives nullopt: an environment error for the caller.
//   - FitGraphics places the picture: the largest cell area with the 4:3
//     shape of a VGA monitor (which shows 320x200 and 640x400 stretched to
//     4:3 too), centred in the terminal. Cell shape: the terminal's pixel size
//     (TIOCGWINSZ ws_xpixel, ws_ypixel) when it reports one, else cells twice
//     as tall as wide. Sixel and kitty pictures keep off the last row, so the
//     cursor left below them never scrolls the screen.
//   - TerminalGraphicsPainter::Paint gives the bytes that make the terminal
//     show the frame, and nothing when the frame (Graphics.version, mode and
//     size, the DAC) and the terminal's size are the ones it last showed. The
//     first frame, and the first after Invalidate or a size change, resets
//     SGR, clears the screen (and kitty images) and hides the cursor. Symbols
//     then write only the cells that changed (CUP, SGR 38/48 and the
//     glyphs' UTF-8, never another control). Sixel and kitty send the whole
//     picture from its top-left cell, scaled with nearest-neighbour sampling:
//     a sixel image at the terminal's pixel size with the DAC entries it uses
//     as its colour registers; a kitty image (RGB, stretched by the terminal
//     over its cells) at the terminal's pixel size, or the mode's where that
//     is unknown, after deleting the one before. Nothing of the framebuffer
//     reaches the terminal but as colours.
//   - Leave gives the bytes that take the picture away (kitty's delete-all,
//     SGR 0, ED 2) and forgets it; PaintTerminal is one present of the
//     backend: the picture while Graphics.active, else the text screen, which
//     is repainted whole after graphics.
//
// The painter writes nothing itself and never touches the terminal's modes.
// The symbols are painted by TerminalSymbols (terminal_symbols.h), the images
// encoded by SixelImage (terminal_sixel.h) and KittyImage (terminal_kitty.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/terminal_painter.h"
#include "platform/backends/terminal_sixel.h"
#include "platform/graphics.h"
#include "platform/video.h"

namespace vlma1 {

class TerminalSymbols;

enum class GraphicsProtocol : std::uint8_t { Symbols, Sixel, Kitty };

// The protocol a VLMA1_TERM_GRAPHICS value asks for (see above); `environment`
// is a list of NAME=VALUE strings, as `environ`. Nullopt for a bad value.
std::optional<GraphicsProtocol> ChooseGraphicsProtocol(std::string_view setting, const std::vector<std::string>& environment);

// Whether an environment (NAME=VALUE strings) is inside tmux or screen: TMUX
// or STY set, or TERM screen* or tmux*. A multiplexer passes neither images
// nor window operations on to the terminal it runs in.
bool InsideMultiplexer(const std::vector<std::string>& environment);

// The list of values for messages: "auto, sixel, kitty, symbols".
inline constexpr std::string_view kGraphicsSettings = "auto, sixel, kitty, symbols";

// The terminal's text area in pixels; 0 when it does not say.
struct TerminalPixels {
  int width = 0;
  int height = 0;
  bool operator==(const TerminalPixels&) const = default;
};

// A cell's size in pixels as the picture is fitted: the terminal's when it
// reports its pixel size, else 10x20 (only the shape counts for symbols).
struct CellPixels {
  int width = 10;
  int height = 20;
  bool operator==(const CellPixels&) const = default;
};
CellPixels CellPixelsOf(TerminalSize size, TerminalPixels pixels);

// Where the picture goes, in 0-based terminal cells.
struct GraphicsPlacement {
  int column = 0;
  int row = 0;
  int columns = 0;
  int rows = 0;
  bool operator==(const GraphicsPlacement&) const = default;
};

// The largest area of whole cells, `rows` at most `usableRows`, whose shape
// in pixels is nearest to 4:3, centred in the terminal.
GraphicsPlacement FitGraphics(TerminalSize size, CellPixels cell, int usableRows);

class TerminalGraphicsPainter {
 public:
  TerminalGraphicsPainter(GraphicsProtocol protocol, ColourDepth depth);
  ~TerminalGraphicsPainter();
  TerminalGraphicsPainter(const TerminalGraphicsPainter&) = delete;
  TerminalGraphicsPainter& operator=(const TerminalGraphicsPainter&) = delete;

  GraphicsProtocol Protocol() const { return protocol_; }

  // The terminal has this size now; a change repaints everything.
  void Resize(TerminalSize size, TerminalPixels pixels);

  // What the terminal shows is unknown: the next frame repaints everything.
  void Invalidate();

  // The bytes that make the terminal show `graphics` through `dac`; empty
  // when nothing changed since the last frame.
  std::string Paint(const GraphicsState& graphics, const DacPalette& dac);

  // Where the picture goes in the terminal as it is now.
  GraphicsPlacement Placement() const;

  // Whether a picture (or the cleared screen before one) may be on the terminal.
  bool Showing() const { return showing_; }

  // The bytes that take the picture away; afterwards nothing is shown.
  std::string Leave();

 private:
  void PaintImage(const GraphicsState& graphics, const DacPalette& dac, GraphicsPlacement place, bool whole, std::string& out);

  GraphicsProtocol protocol_;
  TerminalSize size_;
  TerminalPixels pixels_;
  std::unique_ptr<TerminalSymbols> symbols_;

  bool showing_ = false;
  bool screenKnown_ = false;  // the terminal shows the frame below
  std::uint64_t version_ = 0;
  int mode_ = -1;
  int width_ = 0;
  int height_ = 0;
  DacPalette dac_{};

  // Kept from one picture to the next, so that opening a picture of the
  // same size allocates and clears nothing: the scaled indexes (every byte
  // written by each picture) and the sixel encoder's buffers; the size of
  // the last image sent, to reserve the next one's bytes at once.
  std::unique_ptr<std::uint8_t[]> scaled_;
  std::size_t scaledSize_ = 0;
  SixelEncoder sixel_;
  std::size_t imageBytes_ = 0;
};

// Palette indexes through the DAC, as `channels` bytes a pixel (3: RGB;
// 4: RGBA, opaque), for the symbol painter and the kitty encoder.
std::vector<std::uint8_t> ThroughDac(std::span<const std::uint8_t> indexes, const DacPalette& dac, std::size_t channels);
// The same into `out`, which holds indexes.size() * channels bytes.
void ThroughDac(std::span<const std::uint8_t> indexes, const DacPalette& dac, std::size_t channels, std::uint8_t* out);

// Appends CUP to a 0-based cell, always in its full form.
void AppendMoveTo(std::string& out, int column, int row);

// One present of the terminal backend: the picture while `graphics` is
// active; otherwise the text screen, repainted whole when a picture was shown.
std::string PaintTerminal(TerminalPainter& text, TerminalGraphicsPainter& pictures, const VideoState& video,
                          const GraphicsState& graphics);

}  // namespace vlma1

// The symbol painter. See terminal_symbols.h.
//
// chafa picks the block symbol and the two colours of each cell. Symbols are
// read back cell by cell (chafa_canvas_get_char_at, get_colors_at) and
// written here, so that only changed cells go out and every byte sent is
// known.
#include "platform/backends/terminal_symbols.h"

#include <chafa.h>

#include <algorithm>
#include <optional>

#include "platform/cp437.h"

namespace vlma1 {

namespace {

constexpr char32_t kFullBlock = U'\u2588';

}  // namespace

struct TerminalSymbols::Chafa {
  struct ConfigUnref {
    void operator()(ChafaCanvasConfig* config) const { chafa_canvas_config_unref(config); }
  };
  struct CanvasUnref {
    void operator()(ChafaCanvas* released) const { chafa_canvas_unref(released); }
  };
  struct SymbolMapUnref {
    void operator()(ChafaSymbolMap* map) const { chafa_symbol_map_unref(map); }
  };

  // The cells a canvas is made for; a picture of another size makes a new one.
  struct CanvasKey {
    int columns = 0, rows = 0;
    bool operator==(const CanvasKey&) const = default;
  };

  std::unique_ptr<ChafaSymbolMap, SymbolMapUnref> symbols;
  std::unique_ptr<ChafaCanvas, CanvasUnref> canvas;
  CanvasKey key;

  ChafaCanvas* CanvasFor(ColourDepth depth, CanvasKey wanted) {
    if (canvas && key == wanted) return canvas.get();
    std::unique_ptr<ChafaCanvasConfig, ConfigUnref> config(chafa_canvas_config_new());
    chafa_canvas_config_set_geometry(config.get(), wanted.columns, wanted.rows);
    chafa_canvas_config_set_preprocessing_enabled(config.get(), FALSE);
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_color_space(config.get(), CHAFA_COLOR_SPACE_RGB);
    chafa_canvas_config_set_color_extractor(config.get(), CHAFA_COLOR_EXTRACTOR_AVERAGE);
    chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SYMBOLS);
    const bool trueColour = depth == ColourDepth::TrueColour;
    chafa_canvas_config_set_canvas_mode(config.get(), trueColour ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_INDEXED_240);
    chafa_canvas_config_set_symbol_map(config.get(), symbols.get());
    canvas.reset(chafa_canvas_new(config.get()));
    key = wanted;
    return canvas.get();
  }
};

TerminalSymbols::TerminalSymbols(ColourDepth depth) : depth_(depth), chafa_(std::make_unique<Chafa>()) {
  chafa_->symbols.reset(chafa_symbol_map_new());
  chafa_symbol_map_add_by_tags(chafa_->symbols.get(), static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                                                                    CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
}

TerminalSymbols::~TerminalSymbols() = default;

void TerminalSymbols::Paint(const GraphicsState& graphics, const DacPalette& dac, GraphicsPlacement place, int terminalColumns,
                            bool whole, std::string& out) {
  // chafa averages the mode's pixels down to the cells itself.
  // (RGBA rather than RGB: chafa 1.12 shears RGB8 images of odd widths.)
  const std::size_t frameSize = graphics.pixels.size() * 4;
  if (frameSize > frameSize_) {
    frame_ = std::make_unique_for_overwrite<std::uint8_t[]>(frameSize);
    frameSize_ = frameSize;
  }
  ThroughDac(graphics.pixels, dac, 4, frame_.get());
  ChafaCanvas* canvas = chafa_->CanvasFor(depth_, {place.columns, place.rows});
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, frame_.get(), graphics.width, graphics.height,
                               graphics.width * 4);

  const std::size_t count = static_cast<std::size_t>(place.columns) * static_cast<std::size_t>(place.rows);
  if (whole || cells_.size() != count) {
    cells_.assign(count, SymbolCell{});
    whole = true;
  }
  // The pen and the cursor as this frame leaves them; unknown at its start
  // (a column of -1: the cursor's place is unknown).
  std::optional<std::uint32_t> foreground, background;
  int atColumn = -1;
  int atRow = -1;
  for (int y = 0; y < place.rows; ++y) {
    for (int x = 0; x < place.columns; ++x) {
      SymbolCell cell;
      const gunichar glyph = chafa_canvas_get_char_at(canvas, x, y);
      // chafa's symbol map holds only blocks and the space; anything else
      // would be a surprise, shown as a space rather than sent raw.
      cell.glyph = glyph >= 0x20 && !(glyph >= 0x7F && glyph <= 0x9F) ? static_cast<char32_t>(glyph) : U' ';
      gint fg = 0, bg = 0;
      if (depth_ == ColourDepth::TrueColour) {
        chafa_canvas_get_colors_at(canvas, x, y, &fg, &bg);
      } else {
        chafa_canvas_get_raw_colors_at(canvas, x, y, &fg, &bg);
      }
      // A colour chafa leaves out (-1) is the cell's other one.
      if (fg < 0) fg = bg;
      if (bg < 0) bg = fg;
      cell.foreground = static_cast<std::uint32_t>(std::max(fg, 0));
      cell.background = static_cast<std::uint32_t>(std::max(bg, 0));
      if (cell.glyph == U' ') cell.foreground = cell.background;
      if (cell.glyph == kFullBlock) cell.background = cell.foreground;

      SymbolCell& shown = cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(place.columns) + static_cast<std::size_t>(x)];
      if (!whole && shown == cell) continue;
      shown = cell;

      const int column = place.column + x;
      const int row = place.row + y;
      if (atColumn != column || atRow != row) AppendMoveTo(out, column, row);
      std::string parameters;
      if (cell.glyph != U' ' && foreground != cell.foreground) {
        AppendColour(parameters, 38, cell.foreground, depth_);
        foreground = cell.foreground;
      }
      if (cell.glyph != kFullBlock && background != cell.background) {
        if (!parameters.empty()) parameters += ';';
        AppendColour(parameters, 48, cell.background, depth_);
        background = cell.background;
      }
      if (!parameters.empty()) out += "\x1b[" + parameters + "m";
      AppendUtf8(out, cell.glyph);
      // At the last column the terminal holds a pending wrap: place unknown.
      atColumn = column + 1 < terminalColumns ? column + 1 : -1;
      atRow = row;
    }
  }
}

}  // namespace vlma1

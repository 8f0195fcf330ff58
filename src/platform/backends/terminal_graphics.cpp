// Graphics mode in the terminal. See terminal_graphics.h.
//
// chafa picks the block symbol and the two colours of each cell, and knows
// which terminals take pictures. Symbols are read back cell by cell
// (chafa_canvas_get_char_at, get_colors_at) and written here, so that only
// changed cells go out and every byte sent is known.
//
// Sixel and kitty pictures are encoded here, from the framebuffer scaled with
// nearest-neighbour sampling, so the VGA pixels stay sharp and the colours
// exact. chafa 1.12's own encoders fall short of that: its sixels use a
// palette it builds from a sample of the pixels, which shifts colours and
// loses small details in a colour of their own (a yellow dot on red and blue
// came out grey), where sixel can take the DAC itself as its palette; its
// kitty images base64-encode each chunk with padding, which spoils the last
// byte of every chunk (every 128th pixel part transparent).
#include "platform/backends/terminal_graphics.h"

#include <chafa.h>

#include <algorithm>

#include "platform/cp437.h"

namespace vlma1 {

namespace {

// Kitty: delete every placement on the screen and free its image data; q=2
// keeps the terminal from answering.
constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";
constexpr std::string_view kClearScreen = "\x1b[0m\x1b[2J";
constexpr std::string_view kHideCursor = "\x1b[?25l";

constexpr char32_t kFullBlock = U'\u2588';

// The screen of a VGA monitor.
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

// Sixel: DCS with P2=1 (pixels not drawn stay as they are; here every pixel
// is drawn), raster attributes of square pixels, then the data; ST ends it.
constexpr std::string_view kSixelStart = "\x1bP0;1;0q";
constexpr std::string_view kStringEnd = "\x1b\\";
// A run of at least this many equal sixels is written as a repeat.
constexpr int kSixelMinRepeat = 4;
// Kitty: RGB data in base64, at most this many characters a command.
constexpr std::size_t kKittyChunk = 4096;

std::optional<std::string_view> Lookup(const std::vector<std::string>& environment, std::string_view name) {
  for (const std::string& entry : environment) {
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=') {
      return std::string_view(entry).substr(name.size() + 1);
    }
  }
  return std::nullopt;
}

struct TermInfoUnref {
  void operator()(ChafaTermInfo* info) const { chafa_term_info_unref(info); }
};
using TermInfoPtr = std::unique_ptr<ChafaTermInfo, TermInfoUnref>;

// chafa's idea of the terminal an environment describes.
TermInfoPtr DetectTerminal(const std::vector<std::string>& environment) {
  std::vector<std::string> copies = environment;
  std::vector<gchar*> envp;
  for (std::string& entry : copies) envp.push_back(entry.data());
  envp.push_back(nullptr);
  return TermInfoPtr(chafa_term_db_detect(chafa_term_db_get_default(), envp.data()));
}

GraphicsProtocol DetectProtocol(const std::vector<std::string>& environment) {
  if (InsideMultiplexer(environment)) return GraphicsProtocol::Symbols;
  const std::string_view term = Lookup(environment, "TERM").value_or("");
  if (Lookup(environment, "KITTY_WINDOW_ID") || term == "xterm-kitty") return GraphicsProtocol::Kitty;
  const TermInfoPtr info = DetectTerminal(environment);
  if (info && chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_SIXELS)) return GraphicsProtocol::Sixel;
  if (info && chafa_term_info_have_seq(info.get(), CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) return GraphicsProtocol::Kitty;
  return GraphicsProtocol::Symbols;
}

void AppendNumber(std::string& out, std::uint32_t value) { out += std::to_string(value); }

void MoveTo(std::string& out, int column, int row) {
  out += "\x1b[";
  AppendNumber(out, static_cast<std::uint32_t>(row + 1));
  out += ';';
  AppendNumber(out, static_cast<std::uint32_t>(column + 1));
  out += 'H';
}


// The framebuffer's palette indexes scaled to `width` x `height` by taking
// the nearest pixel, as a monitor stretches a mode.
std::vector<std::uint8_t> ScaledIndexes(const GraphicsState& graphics, int width, int height) {
  std::vector<std::size_t> fromColumn(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    fromColumn[static_cast<std::size_t>(x)] = static_cast<std::size_t>(static_cast<long long>(x) * graphics.width / width);
  }
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::uint8_t* to = scaled.data();
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(static_cast<long long>(y) * graphics.height / height);
    const std::uint8_t* from = graphics.pixels.data() + row * static_cast<std::size_t>(graphics.width);
    for (std::size_t column : fromColumn) *to++ = from[column];
  }
  return scaled;
}

// Palette indexes through the DAC, as `channels` bytes a pixel (3: RGB,
// 4: RGBA, opaque).
std::vector<std::uint8_t> ThroughDac(const std::vector<std::uint8_t>& indexes, const DacPalette& dac, std::size_t channels) {
  std::array<std::array<std::uint8_t, 4>, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {DacLevelTo8Bit(dac[i * 3]), DacLevelTo8Bit(dac[i * 3 + 1]), DacLevelTo8Bit(dac[i * 3 + 2]), 0xFF};
  }
  std::vector<std::uint8_t> out(indexes.size() * channels);
  std::uint8_t* to = out.data();
  for (std::uint8_t index : indexes) to = std::copy_n(colours[index].data(), channels, to);
  return out;
}

// Appends a run of `count` equal sixels.
void AppendSixels(std::string& out, char sixel, int count) {
  if (count >= kSixelMinRepeat) {
    out += '!';
    AppendNumber(out, static_cast<std::uint32_t>(count));
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// Palette indexes (`width` x `height`) as a sixel image: the DAC entries
// they use as colour registers (RGB in percent), then each band of six rows
// colour by colour.
std::string SixelImage(const std::vector<std::uint8_t>& scaled, int width, int height, const DacPalette& dac) {
  std::array<bool, 256> used{};
  for (std::uint8_t index : scaled) used[index] = true;

  std::string out(kSixelStart);
  out += "\"1;1;";
  AppendNumber(out, static_cast<std::uint32_t>(width));
  out += ';';
  AppendNumber(out, static_cast<std::uint32_t>(height));
  for (std::size_t entry = 0; entry < used.size(); ++entry) {
    if (!used[entry]) continue;
    out += '#';
    AppendNumber(out, static_cast<std::uint32_t>(entry));
    out += ";2";
    for (std::size_t k = 0; k < 3; ++k) {
      out += ';';
      AppendNumber(out, (DacLevelTo8Bit(dac[entry * 3 + k]) * 100u + 127u) / 255u);
    }
  }

  for (int top = 0; top < height; top += 6) {
    const int rows = std::min(6, height - top);
    const std::size_t stride = static_cast<std::size_t>(width);
    const std::uint8_t* band = scaled.data() + static_cast<std::size_t>(top) * stride;
    // Where each colour of the band first and last shows.
    std::array<int, 256> first, last;
    first.fill(width);
    last.fill(-1);
    for (int k = 0; k < rows; ++k) {
      const std::uint8_t* line = band + static_cast<std::size_t>(k) * stride;
      for (int x = 0; x < width; ++x) {
        first[line[x]] = std::min(first[line[x]], x);
        last[line[x]] = std::max(last[line[x]], x);
      }
    }
    if (top > 0) out += '-';
    bool firstColour = true;
    for (std::size_t colour = 0; colour < first.size(); ++colour) {
      if (last[colour] < 0) continue;
      if (!firstColour) out += '$';
      firstColour = false;
      out += '#';
      AppendNumber(out, static_cast<std::uint32_t>(colour));
      AppendSixels(out, '?', first[colour]);
      char run = 0;
      int count = 0;
      for (int x = first[colour]; x <= last[colour]; ++x) {
        int bits = 0;
        for (int k = 0; k < rows; ++k) {
          if (band[static_cast<std::size_t>(k) * stride + static_cast<std::size_t>(x)] == colour) bits |= 1 << k;
        }
        const char sixel = static_cast<char>('?' + bits);
        if (sixel != run && count > 0) {
          AppendSixels(out, run, count);
          count = 0;
        }
        run = sixel;
        ++count;
      }
      AppendSixels(out, run, count);
    }
  }
  out += kStringEnd;
  return out;
}

void AppendBase64(std::string& out, const std::uint8_t* bytes, std::size_t count) {
  static constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(group >> shift) & 0x3F];
  }
  if (i < count) {
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (i + 1 < count ? std::uint32_t{bytes[i + 1]} << 8 : 0);
    out += kDigits[(group >> 18) & 0x3F];
    out += kDigits[(group >> 12) & 0x3F];
    out += i + 1 < count ? kDigits[(group >> 6) & 0x3F] : '=';
    out += '=';
  }
}

// RGB pixels (`width` x `height`) as a kitty image shown over `columns` x
// `rows` cells from the cursor, which stays where it is (C=1); q=2 keeps
// the terminal from answering. The base64 data goes in chunks.
std::string KittyImage(const std::vector<std::uint8_t>& rgb, int width, int height, int columns, int rows) {
  std::string data;
  AppendBase64(data, rgb.data(), rgb.size());
  std::string out = "\x1b_Ga=T,f=24,s=";
  AppendNumber(out, static_cast<std::uint32_t>(width));
  out += ",v=";
  AppendNumber(out, static_cast<std::uint32_t>(height));
  out += ",c=";
  AppendNumber(out, static_cast<std::uint32_t>(columns));
  out += ",r=";
  AppendNumber(out, static_cast<std::uint32_t>(rows));
  out += ",C=1,q=2,";
  for (std::size_t at = 0; at < data.size(); at += kKittyChunk) {
    if (at > 0) out += "\x1b_G";
    const bool more = at + kKittyChunk < data.size();
    out += more ? "m=1;" : "m=0;";
    out.append(data, at, kKittyChunk);
    out += kStringEnd;
  }
  return out;
}

}  // namespace

bool InsideMultiplexer(const std::vector<std::string>& environment) {
  const std::string_view term = Lookup(environment, "TERM").value_or("");
  return Lookup(environment, "TMUX") || Lookup(environment, "STY") || term.starts_with("screen") || term.starts_with("tmux");
}

std::optional<GraphicsProtocol> ChooseGraphicsProtocol(std::string_view setting, const std::vector<std::string>& environment) {
  if (setting.empty() || setting == "auto") return DetectProtocol(environment);
  if (setting == "sixel") return GraphicsProtocol::Sixel;
  if (setting == "kitty") return GraphicsProtocol::Kitty;
  if (setting == "symbols") return GraphicsProtocol::Symbols;
  return std::nullopt;
}

CellPixels CellPixelsOf(TerminalSize size, TerminalPixels pixels) {
  if (pixels.width <= 0 || pixels.height <= 0 || size.columns <= 0 || size.rows <= 0) return CellPixels{};
  return CellPixels{std::max(pixels.width / size.columns, 1), std::max(pixels.height / size.rows, 1)};
}

GraphicsPlacement FitGraphics(TerminalSize size, CellPixels cell, int usableRows) {
  const long long columns = std::max(size.columns, 1);
  const long long rows = std::clamp(usableRows, 1, std::max(size.rows, 1));
  const long long cw = std::max(cell.width, 1);
  const long long ch = std::max(cell.height, 1);
  GraphicsPlacement place;
  if (columns * cw * kAspectHeight <= rows * ch * kAspectWidth) {
    // The width is the limit: as tall as 4:3 makes it, rounded to a cell.
    place.columns = static_cast<int>(columns);
    const long long height = (2 * columns * cw * kAspectHeight + kAspectWidth * ch) / (2 * kAspectWidth * ch);
    place.rows = static_cast<int>(std::clamp(height, 1LL, rows));
  } else {
    place.rows = static_cast<int>(rows);
    const long long width = (2 * rows * ch * kAspectWidth + kAspectHeight * cw) / (2 * kAspectHeight * cw);
    place.columns = static_cast<int>(std::clamp(width, 1LL, columns));
  }
  place.column = std::max((size.columns - place.columns) / 2, 0);
  place.row = std::max(std::min((size.rows - place.rows) / 2, static_cast<int>(rows) - place.rows), 0);
  return place;
}

// ---------------------------------------------------------------------------
// chafa's objects

struct TerminalGraphicsPainter::Chafa {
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

TerminalGraphicsPainter::TerminalGraphicsPainter(GraphicsProtocol protocol, ColourDepth depth)
    : protocol_(protocol), depth_(depth), chafa_(std::make_unique<Chafa>()) {
  chafa_->symbols.reset(chafa_symbol_map_new());
  chafa_symbol_map_add_by_tags(chafa_->symbols.get(), static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID |
                                                                                    CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_QUAD));
}

TerminalGraphicsPainter::~TerminalGraphicsPainter() = default;

void TerminalGraphicsPainter::Resize(TerminalSize size, TerminalPixels pixels) {
  if (size == size_ && pixels == pixels_) return;
  size_ = size;
  pixels_ = pixels;
  Invalidate();
}

void TerminalGraphicsPainter::Invalidate() {
  screenKnown_ = false;
  cells_.clear();
}

GraphicsPlacement TerminalGraphicsPainter::Placement() const {
  const int usableRows = protocol_ == GraphicsProtocol::Symbols ? size_.rows : size_.rows - 1;
  return FitGraphics(size_, CellPixelsOf(size_, pixels_), usableRows);
}

std::string TerminalGraphicsPainter::Paint(const GraphicsState& graphics, const DacPalette& dac) {
  if (screenKnown_ && graphics.version == version_ && graphics.mode == mode_ && graphics.width == width_ &&
      graphics.height == height_ && dac == dac_) {
    return {};
  }
  std::string out;
  const bool whole = !screenKnown_;
  if (whole) {
    out += kClearScreen;
    if (protocol_ == GraphicsProtocol::Kitty) out += kKittyDeleteAll;
    out += kHideCursor;
    cells_.clear();
  }
  showing_ = true;
  screenKnown_ = true;
  version_ = graphics.version;
  mode_ = graphics.mode;
  width_ = graphics.width;
  height_ = graphics.height;
  dac_ = dac;

  if (graphics.width <= 0 || graphics.height <= 0 ||
      graphics.pixels.size() != static_cast<std::size_t>(graphics.width) * static_cast<std::size_t>(graphics.height)) {
    return out;
  }
  const GraphicsPlacement place = Placement();
  if (protocol_ == GraphicsProtocol::Symbols) {
    PaintSymbols(graphics, dac, place, whole, out);
  } else {
    PaintImage(graphics, dac, place, whole, out);
  }
  return out;
}

void TerminalGraphicsPainter::PaintSymbols(const GraphicsState& graphics, const DacPalette& dac, GraphicsPlacement place, bool whole,
                                           std::string& out) {
  // chafa averages the mode's pixels down to the cells itself.
  // (RGBA rather than RGB: chafa 1.12 shears RGB8 images of odd widths.)
  const std::vector<std::uint8_t> frame = ThroughDac(graphics.pixels, dac, 4);
  ChafaCanvas* canvas = chafa_->CanvasFor(depth_, {place.columns, place.rows});
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, frame.data(), graphics.width, graphics.height,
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
      if (atColumn != column || atRow != row) MoveTo(out, column, row);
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
      atColumn = column + 1 < size_.columns ? column + 1 : -1;
      atRow = row;
    }
  }
}

void TerminalGraphicsPainter::PaintImage(const GraphicsState& graphics, const DacPalette& dac, GraphicsPlacement place, bool whole,
                                         std::string& out) {
  // Sixels are drawn pixel for pixel, so they are made at the terminal's
  // cell size. A kitty image is stretched over its cells by the terminal: it
  // is made at the terminal's pixel size where known, else at the mode's.
  const CellPixels cell = CellPixelsOf(size_, pixels_);
  int width = place.columns * cell.width;
  int height = place.rows * cell.height;
  if (protocol_ == GraphicsProtocol::Kitty && (pixels_.width <= 0 || pixels_.height <= 0)) {
    width = graphics.width;
    height = graphics.height;
  }
  const std::vector<std::uint8_t> scaled = ScaledIndexes(graphics, width, height);
  if (protocol_ == GraphicsProtocol::Sixel) {
    MoveTo(out, place.column, place.row);
    out += SixelImage(scaled, width, height, dac);
    return;
  }
  // A kitty image stays until deleted: the old one goes before the new
  // (after a clear there is none).
  if (!whole) out += kKittyDeleteAll;
  MoveTo(out, place.column, place.row);
  out += KittyImage(ThroughDac(scaled, dac, 3), width, height, place.columns, place.rows);
}

std::string TerminalGraphicsPainter::Leave() {
  if (!showing_) return {};
  std::string out(kClearScreen);
  if (protocol_ == GraphicsProtocol::Kitty) out += kKittyDeleteAll;
  showing_ = false;
  Invalidate();
  return out;
}

std::string PaintTerminal(TerminalPainter& text, TerminalGraphicsPainter& pictures, const VideoState& video,
                          const GraphicsState& graphics) {
  if (graphics.active) return pictures.Paint(graphics, video.dac);
  if (!pictures.Showing()) return text.Paint(video);
  std::string out = pictures.Leave();
  text.Invalidate();
  return out + text.Paint(video);
}

}  // namespace vlma1

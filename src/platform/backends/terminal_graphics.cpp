// Graphics mode in the terminal: the choice of protocol, the placement, and
// the painter that sends each frame through the symbol painter
// (terminal_symbols.cpp) or as a sixel or kitty image (terminal_sixel.cpp,
// terminal_kitty.cpp). See terminal_graphics.h.
//
// Images are made from the framebuffer scaled here with nearest-neighbour
// sampling, so the VGA pixels stay sharp and the colours exact.
#include "platform/backends/terminal_graphics.h"

#include <chafa.h>

#include <algorithm>

#include "platform/backends/terminal_kitty.h"
#include "platform/backends/terminal_sixel.h"
#include "platform/backends/terminal_symbols.h"

namespace vlma1 {

namespace {

// Kitty: delete every placement on the screen and free its image data; q=2
// keeps the terminal from answering.
constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";
constexpr std::string_view kClearScreen = "\x1b[0m\x1b[2J";
constexpr std::string_view kHideCursor = "\x1b[?25l";

// The screen of a VGA monitor.
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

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

// The framebuffer's palette indexes scaled to `width` x `height` into `to`
// by taking the nearest pixel, as a monitor stretches a mode.
void ScaleIndexes(const GraphicsState& graphics, int width, int height, std::uint8_t* to) {
  std::vector<std::size_t> fromColumn(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    fromColumn[static_cast<std::size_t>(x)] = static_cast<std::size_t>(static_cast<long long>(x) * graphics.width / width);
  }
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(static_cast<long long>(y) * graphics.height / height);
    const std::uint8_t* from = graphics.pixels.data() + row * static_cast<std::size_t>(graphics.width);
    for (std::size_t column : fromColumn) *to++ = from[column];
  }
}

}  // namespace

void ThroughDac(std::span<const std::uint8_t> indexes, const DacPalette& dac, std::size_t channels, std::uint8_t* out) {
  std::array<std::array<std::uint8_t, 4>, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {DacLevelTo8Bit(dac[i * 3]), DacLevelTo8Bit(dac[i * 3 + 1]), DacLevelTo8Bit(dac[i * 3 + 2]), 0xFF};
  }
  for (std::uint8_t index : indexes) out = std::copy_n(colours[index].data(), channels, out);
}

std::vector<std::uint8_t> ThroughDac(std::span<const std::uint8_t> indexes, const DacPalette& dac, std::size_t channels) {
  std::vector<std::uint8_t> out(indexes.size() * channels);
  ThroughDac(indexes, dac, channels, out.data());
  return out;
}

void AppendMoveTo(std::string& out, int column, int row) {
  out += "\x1b[";
  out += std::to_string(static_cast<std::uint32_t>(row + 1));
  out += ';';
  out += std::to_string(static_cast<std::uint32_t>(column + 1));
  out += 'H';
}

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

TerminalGraphicsPainter::TerminalGraphicsPainter(GraphicsProtocol protocol, ColourDepth depth)
    : protocol_(protocol), symbols_(std::make_unique<TerminalSymbols>(depth)) {}

TerminalGraphicsPainter::~TerminalGraphicsPainter() = default;

void TerminalGraphicsPainter::Resize(TerminalSize size, TerminalPixels pixels) {
  if (size == size_ && pixels == pixels_) return;
  size_ = size;
  pixels_ = pixels;
  Invalidate();
}

void TerminalGraphicsPainter::Invalidate() {
  screenKnown_ = false;
  symbols_->Forget();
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
    symbols_->Forget();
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
    symbols_->Paint(graphics, dac, place, size_.columns, whole, out);
  } else {
    PaintImage(graphics, dac, place, whole, out);
  }
  return out;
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
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (size > scaledSize_) {
    scaled_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    scaledSize_ = size;
  }
  ScaleIndexes(graphics, width, height, scaled_.get());
  const std::span<const std::uint8_t> scaled(scaled_.get(), size);
  if (protocol_ == GraphicsProtocol::Sixel) {
    AppendMoveTo(out, place.column, place.row);
    // Room for an image like the last, so the string grows once at most.
    out.reserve(out.size() + imageBytes_ + imageBytes_ / 8);
    const std::size_t before = out.size();
    sixel_.Encode(scaled, width, height, dac, out);
    imageBytes_ = out.size() - before;
    return;
  }
  // A kitty image stays until deleted: the old one goes before the new
  // (after a clear there is none).
  if (!whole) out += kKittyDeleteAll;
  AppendMoveTo(out, place.column, place.row);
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

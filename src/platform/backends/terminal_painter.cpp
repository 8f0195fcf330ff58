// Video memory as terminal output. See terminal_painter.h.
#include "platform/backends/terminal_painter.h"

#include <algorithm>
#include <limits>

#include "platform/cp437.h"

namespace vlma1 {

namespace {

constexpr int kCells = kTextColumns * kTextRows;

// The six levels of each axis of xterm's colour cube (colours 16 to 231).
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
// Colours 232 to 255: a grey ramp from 8 in steps of 10.
constexpr int kGreyFirst = 8;
constexpr int kGreyStep = 10;

constexpr std::string_view kEnlargeRequest = "Please enlarge the terminal to 80x25.";

// The blinking underline and blinking block of DECSCUSR. The PC's hardware
// cursor blinks, so the terminal's should too.
constexpr int kShapeUnderline = 3;
constexpr int kShapeBlock = 1;
// A cursor of at most this many scan lines is shown as an underline.
constexpr int kUnderlineMaxLines = 3;

int SquaredDistance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

void AppendNumber(std::string& out, std::uint32_t value) { out += std::to_string(value); }

}  // namespace

void AppendColour(std::string& out, int selector, std::uint32_t code, ColourDepth depth) {
  AppendNumber(out, static_cast<std::uint32_t>(selector));
  if (depth == ColourDepth::TrueColour) {
    out += ";2;";
    AppendNumber(out, (code >> 16) & 0xFF);
    out += ';';
    AppendNumber(out, (code >> 8) & 0xFF);
    out += ';';
    AppendNumber(out, code & 0xFF);
  } else {
    out += ";5;";
    AppendNumber(out, code);
  }
}

ColourDepth ColourDepthFor(std::string_view colorterm) {
  return colorterm == "truecolor" || colorterm == "24bit" ? ColourDepth::TrueColour : ColourDepth::Xterm256;
}

std::uint8_t NearestXterm256(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  int best = 16;
  int bestDistance = std::numeric_limits<int>::max();
  for (int index = 16; index < 256; ++index) {
    int r, g, b;
    if (index < 232) {
      const int cube = index - 16;
      r = kCubeLevels[static_cast<std::size_t>(cube / 36)];
      g = kCubeLevels[static_cast<std::size_t>(cube / 6 % 6)];
      b = kCubeLevels[static_cast<std::size_t>(cube % 6)];
    } else {
      r = g = b = kGreyFirst + kGreyStep * (index - 232);
    }
    const int distance = SquaredDistance(red, green, blue, r, g, b);
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return static_cast<std::uint8_t>(best);
}

void TerminalPainter::Resize(TerminalSize size) {
  if (size == size_) return;
  size_ = size;
  Invalidate();
}

void TerminalPainter::Invalidate() {
  screenKnown_ = false;
  requestShown_ = false;
  at_.reset();
  cursorShown_.reset();
  shapeSent_.reset();
}

// A colour number (0 to 15) through the attribute palette and the DAC.
std::uint32_t TerminalPainter::ColourCode(const VideoState& video, int colourNumber) const {
  const std::size_t entry = kAttributePalette[static_cast<std::size_t>(colourNumber & 0x0F)] * std::size_t{3};
  const std::uint8_t r = DacLevelTo8Bit(video.dac[entry]);
  const std::uint8_t g = DacLevelTo8Bit(video.dac[entry + 1]);
  const std::uint8_t b = DacLevelTo8Bit(video.dac[entry + 2]);
  if (depth_ == ColourDepth::Xterm256) return NearestXterm256(r, g, b);
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

void TerminalPainter::ClearTerminal(std::string& out) {
  out += "\x1b[0m\x1b[2J";
  pen_ = Pen{};
  at_.reset();
}

void TerminalPainter::MoveTo(Place place, std::string& out) {
  if (at_ == place) return;
  out += "\x1b[";
  AppendNumber(out, static_cast<std::uint32_t>(place.row + 1));
  out += ';';
  AppendNumber(out, static_cast<std::uint32_t>(place.column + 1));
  out += 'H';
  at_ = place;
}

void TerminalPainter::UsePen(const Cell& cell, std::string& out) {
  std::string parameters;
  auto separate = [&] {
    if (!parameters.empty()) parameters += ';';
  };
  if (cell.blink != pen_.blink) {
    separate();
    parameters += cell.blink ? "5" : "25";
  }
  if (pen_.foreground != cell.foreground) {
    separate();
    AppendColour(parameters, 38, cell.foreground, depth_);
  }
  if (pen_.background != cell.background) {
    separate();
    AppendColour(parameters, 48, cell.background, depth_);
  }
  if (parameters.empty()) return;
  out += "\x1b[" + parameters + "m";
  pen_ = Pen{cell.foreground, cell.background, cell.blink};
}

// Writes a glyph where the terminal's cursor is and follows the cursor. At the
// last column the terminal holds the cursor there with a pending wrap, so its
// place counts as unknown until the next move.
void TerminalPainter::Write(const Cell& cell, std::string& out) {
  UsePen(cell, out);
  AppendUtf8(out, cell.glyph);
  if (at_ && at_->column + 1 < size_.columns) {
    ++at_->column;
  } else {
    at_.reset();
  }
}

void TerminalPainter::ShowCursor(bool shown, std::string& out) {
  if (cursorShown_ == shown) return;
  out += shown ? "\x1b[?25h" : "\x1b[?25l";
  cursorShown_ = shown;
}

// The hardware cursor is shown when bit 5 of its start line is clear, its
// start is not past its end (the VGA draws nothing then) and it is on the screen.
void TerminalPainter::PlaceCursor(const VideoState& video, std::string& out) {
  const int start = video.cursorStart & 0x1F;
  const int end = video.cursorEnd & 0x1F;
  const int column = video.cursorColumn - 1;
  const int row = video.cursorRow - 1;
  const bool visible = (video.cursorStart & 0x20) == 0 && start <= end && column >= 0 && column < kTextColumns && row >= 0 &&
                       row < kTextRows;
  if (!visible) {
    ShowCursor(false, out);
    return;
  }

  MoveTo(Place{column + (size_.columns - kTextColumns) / 2, row + (size_.rows - kTextRows) / 2}, out);
  const int shape = end - start + 1 <= kUnderlineMaxLines ? kShapeUnderline : kShapeBlock;
  if (shapes_ == CursorShapes::Decscusr && shapeSent_ != shape) {
    out += "\x1b[";
    AppendNumber(out, static_cast<std::uint32_t>(shape));
    out += " q";
    shapeSent_ = shape;
    shapeEverSent_ = true;
  }
  ShowCursor(true, out);
}

void TerminalPainter::PaintEnlargeRequest(std::string& out) {
  ClearTerminal(out);
  ShowCursor(false, out);
  const std::string_view text = kEnlargeRequest.substr(0, static_cast<std::size_t>(std::max(size_.columns, 0)));
  MoveTo(Place{(size_.columns - static_cast<int>(text.size())) / 2, std::max(size_.rows - 1, 0) / 2}, out);
  out += text;
  at_.reset();
  requestShown_ = true;
  screenKnown_ = false;
}

std::string TerminalPainter::Paint(const VideoState& video) {
  std::string out;
  if (!Fits()) {
    if (!requestShown_) PaintEnlargeRequest(out);
    return out;
  }

  // The frame: glyph and colour codes of every cell.
  std::array<std::uint32_t, 16> colours{};
  for (int n = 0; n < 16; ++n) colours[static_cast<std::size_t>(n)] = ColourCode(video, n);
  const bool blinkMode = video.blink == BlinkMode::Blink;
  std::array<Cell, kCells> frame;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const std::uint8_t character = video.text[i * 2];
    const std::uint8_t attribute = video.text[i * 2 + 1];
    const bool blank = character == 0x00 || character == 0xFF;
    frame[i] = Cell{blank ? U' ' : static_cast<char32_t>(Cp437ToUnicode(character)), colours[attribute & 0x0F],
                    colours[blinkMode ? (attribute >> 4) & 0x07 : attribute >> 4], blinkMode && (attribute & 0x80) != 0};
  }

  // The cells that differ from what the terminal shows, with the cursor
  // hidden while they are written so it does not flicker across the screen.
  if (!screenKnown_) ClearTerminal(out);
  const int left = (size_.columns - kTextColumns) / 2;
  const int top = (size_.rows - kTextRows) / 2;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (screenKnown_ && frame[i] == shown_[i]) continue;
    ShowCursor(false, out);
    MoveTo(Place{left + static_cast<int>(i) % kTextColumns, top + static_cast<int>(i) / kTextColumns}, out);
    Write(frame[i], out);
    shown_[i] = frame[i];
  }
  screenKnown_ = true;

  PlaceCursor(video, out);
  return out;
}

}  // namespace vlma1

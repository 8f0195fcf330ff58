// Video memory as terminal output. See terminal_painter.h.
#include "platform/backends/terminal_painter.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace vlma1 {

namespace {

constexpr int kCells = kTextColumns * kTextRows;

// The six levels of each axis of xterm's colour cube (colours 16 to 231).
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
// Colours 232 to 255: a grey ramp from 8 in steps of 10.
constexpr int kGreyFirst = 8;
constexpr int kGreyStep = 10;

// The thin arrows that point at the row a 24-row terminal leaves out (the
// PC's own arrows, characters 25 and 24).
constexpr char32_t kRowBelowLeftOut = U'\u2193';
constexpr char32_t kRowAboveLeftOut = U'\u2191';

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

// CSI n and a final byte, n left out where it is 1 (the default).
void AppendRelativeMove(std::string& out, int count, char final) {
  out += "\x1b[";
  if (count != 1) AppendNumber(out, static_cast<std::uint32_t>(count));
  out += final;
}

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

constexpr std::size_t kRowBytes = std::size_t{kTextColumns} * 2;

bool SameRow(const TextScreen& a, int rowA, const TextScreen& b, int rowB) {
  const std::uint8_t* first = a.data() + static_cast<std::size_t>(rowA) * kRowBytes;
  return std::equal(first, first + kRowBytes, b.data() + static_cast<std::size_t>(rowB) * kRowBytes);
}

// A row without a glyph that inks its cell, whatever its colours.
bool BlankRow(const TextScreen& screen, int row) {
  for (std::size_t i = static_cast<std::size_t>(row) * kRowBytes; i < static_cast<std::size_t>(row + 1) * kRowBytes; i += 2) {
    if (InkOf(screen[i]) != GlyphInk::None) return false;
  }
  return true;
}

// Whether `now` is `before` moved up by `shift` rows (down where negative),
// whatever came in at the edge: every row that stayed on the screen matches.
bool Moved(const TextScreen& before, const TextScreen& now, int shift) {
  for (int row = std::max(0, -shift); row < std::min(kTextRows, kTextRows - shift); ++row) {
    if (!SameRow(now, row, before, row + shift)) return false;
  }
  return true;
}

// Breaks `text` at its spaces into lines of at most `width` characters; a
// word longer than that is cut.
std::vector<std::string> BreakLines(std::string_view text, int width) {
  const std::size_t limit = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, std::min(end - at, limit));
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::string EnlargeRequest(TerminalSize seen) {
  return "Please enlarge the terminal to " + std::to_string(kSmallestTerminal.columns) + "x" + std::to_string(kSmallestTerminal.rows) +
         " or more (it is " + std::to_string(seen.columns) + "x" + std::to_string(seen.rows) + ").";
}

// The steps of the rule in terminal_painter.h, in its order.
ShownRows ChooseShownRows(ShownRows current, const TextScreen& before, const TextScreen& now, std::optional<int> cursorRow) {
  constexpr int kLast = kTextRows - 1;
  if (cursorRow == 1) return ShownRows::Upper;
  if (cursorRow == kTextRows) return ShownRows::Lower;

  const bool topChanged = !SameRow(before, 0, now, 0);
  const bool bottomChanged = !SameRow(before, kLast, now, kLast);
  if (!topChanged && !bottomChanged) return current;

  // Forward first, where a screen of repeating rows has moved both ways.
  for (int shift = 1; shift < kTextRows; ++shift) {
    if (Moved(before, now, shift)) return ShownRows::Lower;
  }
  for (int shift = 1; shift < kTextRows; ++shift) {
    if (Moved(before, now, -shift)) return ShownRows::Upper;
  }

  const bool topBlank = BlankRow(now, 0);
  if (topBlank != BlankRow(now, kLast)) return topBlank ? ShownRows::Lower : ShownRows::Upper;
  return topChanged ? ShownRows::Upper : ShownRows::Lower;
}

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

std::string CursorMove(const std::optional<TerminalCursor>& from, int column, int row) {
  if (from == TerminalCursor{column, row}) return {};

  // CUP, with row 1 and column 1 left out as its defaults.
  std::string best = "\x1b[";
  if (row > 0) AppendNumber(best, static_cast<std::uint32_t>(row + 1));
  if (column > 0) {
    best += ';';
    AppendNumber(best, static_cast<std::uint32_t>(column + 1));
  }
  best += 'H';
  if (!from) return best;
  auto consider = [&](std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
  };

  // Up or down, then right or left, from where the cursor is.
  const int down = row - from->row;
  const int right = column - from->column;
  std::string relative;
  if (down != 0) AppendRelativeMove(relative, std::abs(down), down > 0 ? 'B' : 'A');
  if (right != 0) AppendRelativeMove(relative, std::abs(right), right > 0 ? 'C' : 'D');
  consider(std::move(relative));

  // To the start of the line (CNL, CPL, or CHA on the same row), then right.
  std::string fromStart;
  if (down == 0) {
    fromStart = "\x1b[G";
  } else {
    AppendRelativeMove(fromStart, std::abs(down), down > 0 ? 'E' : 'F');
  }
  if (column > 0) AppendRelativeMove(fromStart, column, 'C');
  consider(std::move(fromStart));
  return best;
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

TerminalPainter::Layout TerminalPainter::Place() const {
  Layout layout;
  layout.rows = size_.rows >= kTextRows ? kTextRows : kTextRows - 1;
  layout.firstRow = layout.rows == kTextRows || shownRows_ == ShownRows::Upper ? 0 : 1;
  layout.left = (size_.columns - kTextColumns) / 2;
  layout.top = (size_.rows - layout.rows) / 2;
  return layout;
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

// Every cell as the eye sees it: glyph and colour codes, with what a blank or
// a steady full block does not show left kUnseen.
TerminalPainter::Frame TerminalPainter::Looks(const VideoState& video) const {
  std::array<std::uint32_t, 16> colours{};
  for (int n = 0; n < 16; ++n) colours[static_cast<std::size_t>(n)] = ColourCode(video, n);
  const bool blinkMode = video.blink == BlinkMode::Blink;
  Frame frame;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const std::uint8_t character = video.text[i * 2];
    const std::uint8_t attribute = video.text[i * 2 + 1];
    const bool blinks = blinkMode && (attribute & 0x80) != 0;
    const std::uint32_t foreground = colours[attribute & 0x0F];
    const std::uint32_t background = colours[blinkMode ? (attribute >> 4) & 0x07 : attribute >> 4];
    const char32_t glyph = Cp437ToUnicode(character);
    const Blink blink = blinks ? Blink::On : Blink::Off;
    switch (InkOf(character)) {
      case GlyphInk::None: frame[i] = Cell{U' ', kUnseen, background, Blink::Unseen}; break;
      case GlyphInk::Full: frame[i] = Cell{glyph, foreground, blinks ? background : kUnseen, blink}; break;
      case GlyphInk::Some: frame[i] = Cell{glyph, foreground, background, blink}; break;
    }
  }
  return frame;
}

// The pen that shows `cell`: what the cell shows, the rest as it was.
TerminalPainter::Pen TerminalPainter::Adopt(Pen pen, const Cell& cell) {
  if (cell.foreground != kUnseen) pen.foreground = cell.foreground;
  if (cell.background != kUnseen) pen.background = cell.background;
  if (cell.blink != Blink::Unseen) pen.blink = cell.blink == Blink::On;
  return pen;
}

// One SGR naming only what differs between the pens; nothing when they agree.
void TerminalPainter::AppendSgr(const Pen& from, const Pen& to, std::string& out) const {
  if (from == to) return;
  out += "\x1b[";
  const std::size_t first = out.size();
  auto separate = [&] {
    if (out.size() > first) out += ';';
  };
  if (to.blink != from.blink) out += to.blink ? "5" : "25";
  if (to.foreground != from.foreground) {
    separate();
    AppendColour(out, 38, to.foreground, depth_);
  }
  if (to.background != from.background) {
    separate();
    AppendColour(out, 48, to.background, depth_);
  }
  out += 'm';
}

// Clears the terminal in its own background, or in black around a screen
// that does not fill it: the clear takes the pen's background.
void TerminalPainter::ClearTerminal(Surround surround, std::string& out) {
  pen_ = Pen{};
  if (surround == Surround::Black) {
    pen_.background = depth_ == ColourDepth::TrueColour ? 0 : NearestXterm256(0, 0, 0);
    out += "\x1b[0;";
    AppendColour(out, 48, pen_.background, depth_);
    out += "m\x1b[2J";
  } else {
    out += "\x1b[0m\x1b[2J";
  }
  at_.reset();
}

void TerminalPainter::MoveTo(int column, int row, std::string& out) {
  out += CursorMove(at_, column, row);
  at_ = TerminalCursor{column, row};
}

// What writing `cell` with the terminal's pen at `pen` sends.
std::size_t TerminalPainter::WriteBytes(const Pen& pen, const Cell& cell) const {
  scratch_.clear();
  AppendSgr(pen, Adopt(pen, cell), scratch_);
  return scratch_.size() + Utf8Length(cell.glyph);
}

// Writes a glyph where the terminal's cursor is and follows the cursor. At the
// last column the terminal holds the cursor there with a wrap pending, which
// terminals resolve differently on the next move, so its place counts as
// unknown until a CUP. When the pen must change anyway, what this cell does
// not show is set as `ahead` says the cells after it want it, which may spare
// them an SGR of their own.
void TerminalPainter::Write(const Cell& cell, const Cell& ahead, std::string& out) {
  Pen to = Adopt(pen_, cell);
  if (to != pen_) {
    if (cell.foreground == kUnseen && ahead.foreground != kUnseen) to.foreground = ahead.foreground;
    if (cell.background == kUnseen && ahead.background != kUnseen) to.background = ahead.background;
    if (cell.blink == Blink::Unseen && ahead.blink != Blink::Unseen) to.blink = ahead.blink == Blink::On;
  }
  AppendSgr(pen_, to, out);
  pen_ = to;
  AppendUtf8(out, cell.glyph);
  if (at_ && at_->column + 1 < size_.columns) {
    ++at_->column;
  } else {
    at_.reset();
  }
}

// Brings the terminal's cursor to a cell of the frame: the shortest move, or,
// on the same row a little ahead, the unchanged cells in between written over
// again when that sends fewer bytes.
void TerminalPainter::Reach(int cell, const Frame& frame, std::string& out) {
  const int left = layout_.left;
  const int column = left + cell % kTextColumns;
  const int row = layout_.top + cell / kTextColumns - layout_.firstRow;
  const std::string move = CursorMove(at_, column, row);
  if (move.empty()) return;

  if (at_ && at_->row == row && at_->column >= left && at_->column < column &&
      static_cast<std::size_t>(column - at_->column) < move.size()) {
    const int from = cell - (column - at_->column);
    Pen pen = pen_;
    std::size_t over = 0;
    for (int k = from; k < cell; ++k) {
      over += WriteBytes(pen, frame[static_cast<std::size_t>(k)]);
      pen = Adopt(pen, frame[static_cast<std::size_t>(k)]);
    }
    if (over + WriteBytes(pen, frame[static_cast<std::size_t>(cell)]) < move.size() + WriteBytes(pen_, frame[static_cast<std::size_t>(cell)])) {
      for (int k = from; k < cell; ++k) Write(frame[static_cast<std::size_t>(k)], frame[static_cast<std::size_t>(k + 1)], out);
      return;
    }
  }
  out += move;
  at_ = TerminalCursor{column, row};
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
  const bool visible = (video.cursorStart & 0x20) == 0 && start <= end && column >= 0 && column < kTextColumns &&
                       row >= layout_.firstRow && row < layout_.firstRow + layout_.rows;
  if (!visible) {
    ShowCursor(false, out);
    return;
  }

  MoveTo(column + layout_.left, row - layout_.firstRow + layout_.top, out);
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

// The request, broken into lines where the terminal is narrower than it,
// each line centred and the lines together centred; rows that do not fit
// are left out.
void TerminalPainter::PaintEnlargeRequest(std::string& out) {
  ClearTerminal(Surround::TerminalDefault, out);
  ShowCursor(false, out);
  const std::vector<std::string> lines = BreakLines(EnlargeRequest(size_), size_.columns);
  const int count = static_cast<int>(lines.size());
  const int top = std::max(size_.rows - count, 0) / 2;
  for (int k = 0; k < count && top + k < size_.rows; ++k) {
    const std::string& line = lines[static_cast<std::size_t>(k)];
    MoveTo((size_.columns - static_cast<int>(line.size())) / 2, top + k, out);
    out += line;
    at_.reset();
  }
  requestShown_ = true;
  screenKnown_ = false;
}

// The thin arrow at the end of the row beside the row left out, pointing at
// it, light grey on black through the DAC like the DOS text.
void TerminalPainter::MarkLeftOutRow(const VideoState& video, Frame& frame) const {
  const bool lastLeftOut = layout_.firstRow == 0;
  const int row = lastLeftOut ? kTextRows - 2 : 1;
  frame[static_cast<std::size_t>(row * kTextColumns + kTextColumns - 1)] =
      Cell{lastLeftOut ? kRowBelowLeftOut : kRowAboveLeftOut, ColourCode(video, 7), ColourCode(video, 0), Blink::Off};
}

std::string TerminalPainter::Paint(const VideoState& video) {
  // The rows a 24-row terminal shows follow the screen even while they are
  // not shown, so that they are right the moment the terminal has 24 rows.
  std::optional<int> cursorRow;
  if ((video.cursorStart & 0x20) == 0 && (video.cursorStart & 0x1F) <= (video.cursorEnd & 0x1F) && video.cursorColumn >= 1 &&
      video.cursorColumn <= kTextColumns) {
    cursorRow = video.cursorRow;
  }
  shownRows_ = ChooseShownRows(shownRows_, before_, video.text, cursorRow);
  before_ = video.text;

  std::string out;
  if (!Fits()) {
    if (!requestShown_) PaintEnlargeRequest(out);
    return out;
  }

  // The cells whose look differs from what the terminal shows; after a clear,
  // or when the rows shown moved on the terminal, every cell (no look has
  // the glyph 0).
  const Layout layout = Place();
  const bool rowsMoved = layout.firstRow != layout_.firstRow;
  layout_ = layout;
  Frame frame = Looks(video);
  if (layout_.rows < kTextRows) MarkLeftOutRow(video, frame);
  if (!screenKnown_) {
    const bool surrounded = size_.columns > kTextColumns || size_.rows > layout_.rows;
    ClearTerminal(surrounded ? Surround::Black : Surround::TerminalDefault, out);
  }
  if (!screenKnown_ || rowsMoved) shown_.fill(Cell{U'\0'});
  std::array<int, kCells> changed;
  std::size_t count = 0;
  const std::size_t firstCell = static_cast<std::size_t>(layout_.firstRow * kTextColumns);
  const std::size_t endCell = firstCell + static_cast<std::size_t>(layout_.rows * kTextColumns);
  for (std::size_t i = firstCell; i < endCell; ++i) {
    if (frame[i] != shown_[i]) changed[count++] = static_cast<int>(i);
  }

  // For each of them, the first foreground, background and blink that the
  // cells written after it show: where an SGR goes out anyway, a part the
  // cell does not show is set to that, so the pen is ready before it is needed.
  std::array<Cell, kCells> ahead;
  Cell next{U' ', kUnseen, kUnseen, Blink::Unseen};
  for (std::size_t k = count; k-- > 0;) {
    ahead[k] = next;
    const Cell& cell = frame[static_cast<std::size_t>(changed[k])];
    if (cell.foreground != kUnseen) next.foreground = cell.foreground;
    if (cell.background != kUnseen) next.background = cell.background;
    if (cell.blink != Blink::Unseen) next.blink = cell.blink;
  }

  // Row by row, with the cursor hidden while they are written so that it
  // does not flicker across the screen.
  if (count > 0) ShowCursor(false, out);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = static_cast<std::size_t>(changed[k]);
    Reach(changed[k], frame, out);
    Write(frame[i], ahead[k], out);
    shown_[i] = frame[i];
  }
  screenKnown_ = true;

  PlaceCursor(video, out);
  return out;
}

}  // namespace vlma1

// The frame a real-time display shows. See frame_source.h.
#include "platform/backends/frame_source.h"

#include <algorithm>

#include "platform/graphics.h"

namespace vlma1 {

namespace {

// Text holds character and attribute bytes in pairs, so the odd indices are the attributes.
// Characters blink only in Blink mode and only if at least one attribute has its top bit set.
bool CharactersBlink(const VideoState& video) {
  if (video.blink != BlinkMode::Blink) return false;
  for (std::size_t cell = 1; cell < video.text.size(); cell += 2) {
    if (video.text[cell] & 0x80) return true;
  }
  return false;
}

// Counts whole VGA frames since the start. For example, 100000 µs / 14268 gives frame 7.
std::int64_t VgaFrameAt(Micros sinceStart) { return sinceStart.count() / kVgaFrameMicros; }

// Periods are counted in frames. With 8 frames per toggle, frame 7 gives 7/8 = 0, which is even
// and so the first half; frame 8 gives 1, which is odd and so the second half.
bool FirstHalfOfPeriod(Micros sinceStart, std::int64_t toggleFrames) { return (VgaFrameAt(sinceStart) / toggleFrames) % 2 == 0; }

// Rounds up to the next multiple of `toggleFrames`, so the result always lies after `sinceStart`.
// For example, frame 7 with 8 frames per toggle gives frame 8, which is 8 * 14268 = 114144 µs.
Micros NextToggle(Micros sinceStart, std::int64_t toggleFrames) {
  const std::int64_t next = (VgaFrameAt(sinceStart) / toggleFrames + 1) * toggleFrames;
  return Micros(next * kVgaFrameMicros);
}

// The graphics screen now: nothing blinks and there is no cursor.
FrameSource GraphicsFrameSource() {
  // Only the DAC is copied from `Video`. The pixels are identified by mode, size and version, and
  // are read from `Graphics` when rendered.
  FrameSource source;
  source.screen = Screen::Graphics;
  source.video.dac = Video.dac;
  source.mode = Graphics.mode;
  source.width = Graphics.width;
  source.height = Graphics.height;
  source.version = Graphics.version;
  return source;
}

}  // namespace

// Graphics frames compare by identity and ignore text, cursor and phases. Text frames compare
// every cell, the cursor registers, the blink mode and both drawing phases.
bool SameFrame(const FrameSource& a, const FrameSource& b) {
  if (a.screen != b.screen || a.video.dac != b.video.dac) return false;
  if (a.screen == Screen::Graphics) return a.mode == b.mode && a.width == b.width && a.height == b.height && a.version == b.version;
  return a.video.text == b.video.text && a.video.cursorStart == b.video.cursorStart && a.video.cursorEnd == b.video.cursorEnd &&
         a.video.cursorColumn == b.video.cursorColumn && a.video.cursorRow == b.video.cursorRow && a.video.blink == b.video.blink &&
         a.phase == b.phase && a.cursor == b.cursor;
}

// At 100000 µs (frame 7), characters are in the first half of their 16-frame period and stay
// shown. The cursor is in the first half of its 8-frame period and is drawn.
FrameSource ShownFrameSource(Micros sinceStart) {
  if (Graphics.active) return GraphicsFrameSource();
  FrameSource source;
  source.video = Video;
  if (CharactersBlink(Video) && !FirstHalfOfPeriod(sinceStart, kCharacterToggleFrames)) source.phase = BlinkPhase::Hidden;
  if (CursorVisible() && FirstHalfOfPeriod(sinceStart, kCursorToggleFrames)) source.cursor = CursorDrawing::Drawn;
  return source;
}

FrameSource DrawnFrameSource() {
  if (Graphics.active) return GraphicsFrameSource();
  FrameSource source;
  source.video = Video;
  return source;
}

RgbImage RenderFrame(const FrameSource& source) {
  if (source.screen == Screen::Graphics) return RenderGraphicsScreen(Graphics, source.video.dac);
  return RenderTextScreen(source.video, source.phase, source.cursor);
}

namespace {

// Where a frame's cursor is drawn: its cell, or nothing.
std::optional<int> DrawnCursorCell(const FrameSource& source) {
  const VideoState& video = source.video;
  // A cursor that is not drawn, or that has bit 0x20 set in cursorStart, occupies no cell.
  if (source.cursor != CursorDrawing::Drawn || (video.cursorStart & 0x20) != 0) return std::nullopt;
  // The cursor position is stored 1-based. Row 2, column 3 becomes cell kTextColumns + 2. A
  // position off the screen gives no cell.
  const int column = video.cursorColumn - 1;
  const int row = video.cursorRow - 1;
  if (column < 0 || column >= kTextColumns || row < 0 || row >= kTextRows) return std::nullopt;
  return row * kTextColumns + column;
}

bool SameCursor(const FrameSource& a, const FrameSource& b) {
  return a.cursor == b.cursor && a.video.cursorStart == b.video.cursorStart && a.video.cursorEnd == b.video.cursorEnd &&
         a.video.cursorColumn == b.video.cursorColumn && a.video.cursorRow == b.video.cursorRow;
}

// The cells of a text frame that differ between two frames of the same
// colours and blink mode.
TextCellSet ChangedCells(const FrameSource& shown, const FrameSource& next) {
  TextCellSet cells;
  // A phase change only matters in Blink mode. Only cells whose attribute has the top bit set are
  // redrawn for it.
  const bool phaseTurned = next.video.blink == BlinkMode::Blink && shown.phase != next.phase;
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    const std::uint8_t attr = next.video.text[cell * 2 + 1];
    const bool changed = shown.video.text[cell * 2] != next.video.text[cell * 2] || shown.video.text[cell * 2 + 1] != attr;
    if (changed || (phaseTurned && (attr & 0x80) != 0)) cells.set(cell);
  }
  // Both the cell the cursor leaves and the cell it takes are marked. This erases the old cursor
  // and draws the new one.
  if (!SameCursor(shown, next)) {
    for (const FrameSource* source : {&shown, &next}) {
      if (const std::optional<int> cell = DrawnCursorCell(*source)) cells.set(static_cast<std::size_t>(*cell));
    }
  }
  return cells;
}

std::vector<PixelRect> RowSpans(const TextCellSet& cells) {
  std::vector<PixelRect> spans;
  for (int row = 0; row < kTextRows; ++row) {
    int first = kTextColumns;
    int last = -1;
    for (int column = 0; column < kTextColumns; ++column) {
      if (!cells.test(static_cast<std::size_t>(row * kTextColumns + column))) continue;
      first = std::min(first, column);
      last = column;
    }
    // Unmarked cells between the first and last marked cell are included. Marked columns 3 and 10
    // give x = 3 * kGlyphWidth and a width of 8 * kGlyphWidth.
    if (last >= 0) spans.push_back({first * kGlyphWidth, row * kGlyphHeight, (last - first + 1) * kGlyphWidth, kGlyphHeight});
  }
  return spans;
}

}  // namespace

std::vector<PixelRect> UpdateFrame(RgbImage& image, const std::optional<FrameSource>& shown, const FrameSource& next) {
  // ChangedCells assumes the same DAC and blink mode. The image size check makes a full render
  // happen after a graphics frame, since that image has the mode's resolution.
  const bool cellByCell = shown && shown->screen == Screen::Text && next.screen == Screen::Text && shown->video.dac == next.video.dac &&
                          shown->video.blink == next.video.blink && image.width == kTextColumns * kGlyphWidth &&
                          image.height == kTextRows * kGlyphHeight;
  if (!cellByCell) {
    image = RenderFrame(next);
    return {PixelRect{0, 0, image.width, image.height}};
  }
  const TextCellSet cells = ChangedCells(*shown, next);
  RedrawTextCells(image, next.video, next.phase, next.cursor, cells);
  return RowSpans(cells);
}

std::optional<Micros> NextBlinkToggle(Micros sinceStart) {
  if (Graphics.active) return std::nullopt;
  // The cursor is checked first. Every 16-frame character toggle is also an 8-frame cursor
  // boundary, so returning the cursor's toggle never skips a character toggle.
  if (CursorVisible()) return NextToggle(sinceStart, kCursorToggleFrames);
  if (CharactersBlink(Video)) return NextToggle(sinceStart, kCharacterToggleFrames);
  return std::nullopt;
}

}  // namespace vlma1

// The frame a real-time display shows. See frame_source.h.
#include "platform/backends/frame_source.h"

#include "platform/graphics.h"

namespace vlma1 {

namespace {

bool CharactersBlink(const VideoState& video) {
  if (video.blink != BlinkMode::Blink) return false;
  for (std::size_t cell = 1; cell < video.text.size(); cell += 2) {
    if (video.text[cell] & 0x80) return true;
  }
  return false;
}

std::int64_t VgaFrameAt(Micros sinceStart) { return sinceStart.count() / kVgaFrameMicros; }

bool FirstHalfOfPeriod(Micros sinceStart, std::int64_t toggleFrames) { return (VgaFrameAt(sinceStart) / toggleFrames) % 2 == 0; }

Micros NextToggle(Micros sinceStart, std::int64_t toggleFrames) {
  const std::int64_t next = (VgaFrameAt(sinceStart) / toggleFrames + 1) * toggleFrames;
  return Micros(next * kVgaFrameMicros);
}

// The graphics screen now: nothing blinks and there is no cursor.
FrameSource GraphicsFrameSource() {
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

bool SameFrame(const FrameSource& a, const FrameSource& b) {
  if (a.screen != b.screen || a.video.dac != b.video.dac) return false;
  if (a.screen == Screen::Graphics) return a.mode == b.mode && a.width == b.width && a.height == b.height && a.version == b.version;
  return a.video.text == b.video.text && a.video.cursorStart == b.video.cursorStart && a.video.cursorEnd == b.video.cursorEnd &&
         a.video.cursorColumn == b.video.cursorColumn && a.video.cursorRow == b.video.cursorRow && a.video.blink == b.video.blink &&
         a.phase == b.phase && a.cursor == b.cursor;
}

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

std::optional<Micros> NextBlinkToggle(Micros sinceStart) {
  if (Graphics.active) return std::nullopt;
  if (CursorVisible()) return NextToggle(sinceStart, kCursorToggleFrames);
  if (CharactersBlink(Video)) return NextToggle(sinceStart, kCharacterToggleFrames);
  return std::nullopt;
}

}  // namespace vlma1

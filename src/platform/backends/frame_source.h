// What a real-time display shows at a moment, shared by the window and the
// web page so that both blink, draw the cursor and skip unchanged frames
// alike.
//
// A FrameSource is everything one frame is made from: equal sources give
// equal pixels, so a display presents a frame only when its source changes.
// The phases stay at Shown and Left while nothing blinks, so blink toggles
// alone never cause a present. A graphics frame is named, not copied: the
// framebuffer's version changes with every change of its pixels, so mode,
// version and DAC tell frames apart, and the frame is rendered from
// `Graphics` at once.
//
// The VGA's text modes refresh at 70.09 Hz: a 25.175 MHz dot clock, 800 dots
// by 449 lines per frame, a frame every 14268 microseconds. The CRTC toggles
// the cursor every 8 frames (about 114 ms on, 114 ms off: 4.4 Hz) and the
// attribute controller toggles blinking characters every 16 frames (about
// 228 ms each way: 2.2 Hz).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text_renderer.h"
#include "platform/video.h"

namespace vlma1 {

using Micros = std::chrono::microseconds;

constexpr std::int64_t kVgaFrameMicros = 14268;
constexpr std::int64_t kCursorToggleFrames = 8;
constexpr std::int64_t kCharacterToggleFrames = 16;

enum class Screen : std::uint8_t { Text, Graphics };

struct FrameSource {
  Screen screen = Screen::Text;
  VideoState video;  // text: all of it; graphics: only the DAC is seen
  BlinkPhase phase = BlinkPhase::Shown;
  CursorDrawing cursor = CursorDrawing::Left;
  int mode = 0;
  int width = 0;
  int height = 0;
  std::uint64_t version = 0;
};

bool SameFrame(const FrameSource& a, const FrameSource& b);

// The screen as the display shows it `sinceStart` after the run began: the
// cursor in the first half of its period, blinking characters in the first
// half of theirs.
FrameSource ShownFrameSource(Micros sinceStart);

// The screen as the program drew it, as a snapshot shows it: blinking
// characters shown, the cursor not drawn.
FrameSource DrawnFrameSource();

// A graphics frame at the mode's resolution, a text frame at 720x400.
RgbImage RenderFrame(const FrameSource& source);

// A rectangle of a frame's pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Brings `image`, the frame of `shown` (nothing: no frame yet), to the frame
// of `next`, and returns the rectangles that changed. A text screen whose
// colours, size and blink mode stay is redrawn cell by cell: the cells whose
// character or attribute changed, the blinking ones when the phase turns,
// and those the cursor leaves or takes, as one rectangle per row from the
// first such cell to the last. Anything else redraws the whole frame.
std::vector<PixelRect> UpdateFrame(RgbImage& image, const std::optional<FrameSource>& shown, const FrameSource& next);

// When the next blink toggle is due after `sinceStart`, if anything on the
// screen blinks now; nothing in graphics modes.
std::optional<Micros> NextBlinkToggle(Micros sinceStart);

}  // namespace vlma1

// The video adapter: video memory, the DAC, the cursor and the blink switch.
// The BIOS services change `Video` and leave a trace line where a test or a
// tool wants to see them (cursor, blink, mode set); DAC writes are traced by
// the fades that make them, not one by one.
#include "platform/video.h"


#include "platform/trace.h"

namespace vlma1 {

VideoState Video;

DacPalette DefaultTextDac() {
  DacPalette dac{};
  for (int entry = 0; entry < 64; ++entry) {
    // Entry bits: 0 blue, 1 green, 2 red (worth 42), 3 blue, 4 green, 5 red (worth 21).
    for (int component = 0; component < 3; ++component) {
      int bright = (entry >> (2 - component)) & 1;
      int dim = (entry >> (5 - component)) & 1;
      dac[static_cast<std::size_t>(entry * 3 + component)] = static_cast<std::uint8_t>(bright * 42 + dim * 21);
    }
  }
  return dac;
}

void ReadDacBlock(int first, int count, std::uint8_t* out) {
  for (int i = 0; i < count; ++i) {
    int entry = (first + i) & 0xFF;
    for (int k = 0; k < 3; ++k) out[i * 3 + k] = Video.dac[static_cast<std::size_t>(entry * 3 + k)];
  }
}

void WriteDacBlock(int first, int count, const std::uint8_t* in) {
  for (int i = 0; i < count; ++i) {
    int entry = (first + i) & 0xFF;
    for (int k = 0; k < 3; ++k) Video.dac[static_cast<std::size_t>(entry * 3 + k)] = in[i * 3 + k] & 0x3F;
  }
}

void SetCursorType(std::uint8_t start, std::uint8_t end) {
  Video.cursorStart = start & 0x3F;
  Video.cursorEnd = end & 0x1F;
  TraceEvent("cursor start=" + std::to_string(Video.cursorStart) + " end=" + std::to_string(Video.cursorEnd) +
             " visible=" + (CursorVisible() ? "1" : "0"));
}

bool CursorVisible() { return (Video.cursorStart & 0x20) == 0; }

void SetBlinkMode(BlinkMode mode) {
  Video.blink = mode;
  TraceEvent(std::string("blink ") + (mode == BlinkMode::Blink ? "1" : "0"));
}

void SetTextMode() {
  Video.dac = DefaultTextDac();
  for (std::size_t i = 0; i < Video.text.size(); i += 2) {
    Video.text[i] = ' ';
    Video.text[i + 1] = 0x07;
  }
  Video.cursorStart = 6;
  Video.cursorEnd = 7;
  Video.cursorColumn = 1;
  Video.cursorRow = 1;
  Video.blink = BlinkMode::Blink;
  TraceEvent("textmode");
}

}  // namespace vlma1

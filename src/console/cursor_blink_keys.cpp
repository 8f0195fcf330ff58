// Cursor shape, the blink switch and the keyboard flush.
#include "console/console.h"

namespace vlma1 {

void CursorOff() { SetCursorType(0x20, 0x20); }

void SetCursorShape(int kind) {
  // Only kinds 1 and 2 are ever asked for; any other leaves the cursor as it is.
  if (kind == 1) SetCursorType(6, 7);
  if (kind == 2) SetCursorType(4, 7);
}

void SetBlinking(std::uint8_t mode) { SetBlinkMode(mode == 0 ? BlinkMode::BrightBackground : BlinkMode::Blink); }

// Only what already waits is discarded: flushing is not looking for a key.
void FlushKeyboard() {
  while (Console.KeyWaiting(KeyCheck::BufferOnly)) {
    if (Console.ReadKey() == 0 && Console.KeyWaiting(KeyCheck::BufferOnly)) Console.ReadKey();
  }
}

}  // namespace vlma1

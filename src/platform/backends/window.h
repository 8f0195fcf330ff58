// The window backend: the stand-in PC's screen in an SDL2 window, real time,
// keys from the real keyboard.
//
// Contract:
// - MakeWindowBackend starts SDL's video subsystem and returns null when no
//   display can be opened (no DISPLAY or WAYLAND_DISPLAY, or SDL fails). The
//   window itself opens only when the program first waits or looks for a key,
//   so a run that only prints its usage text never shows one.
// - The window shows the frame RenderTextScreen makes (the same pixels as a
//   headless snapshot, plus blinking and the cursor), stretched to 4:3 with
//   nearest-neighbour sampling and letterboxed inside the window. It is
//   resizable; Alt+Enter toggles desktop full screen; the mouse is never
//   grabbed.
// - Blinking characters and the cursor blink at the VGA rates.
// - Keys become the PC's key bytes in `Keyboard`: text as CP437 bytes, Enter,
//   Esc, Backspace, Tab and Ctrl+letter as their control bytes, the grey and
//   keypad navigation keys and F1-F12 as extended keys (0, scan code).
// - Ctrl+F5 writes the frame as the program drew it (720x400 for text, as a
//   snapshot shows it) to vlma1-NNNN.png in the current directory, taking the
//   first number no file has, never overwriting one.
// - Closing the window, SIGINT and SIGTERM end the program at once as an
//   interrupted run (exit code 1) through the one exit path, which calls
//   Close().
// - Close() is idempotent: it destroys the window and quits SDL's video.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace vlma1 {

std::unique_ptr<Backend> MakeWindowBackend();

}  // namespace vlma1

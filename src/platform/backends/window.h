// The window backend: the stand-in PC's screen in an SDL2 window, real time,
// keys from the real keyboard.
//
// Contract:
// - MakeWindowBackend starts SDL's video subsystem and returns null when no
//   display can be opened (no DISPLAY or WAYLAND_DISPLAY, or SDL fails). The
//   window itself opens only when the program first waits or looks for a key,
//   so a run that only prints its usage text never shows one.
// - In text mode the window shows the frame RenderTextScreen makes (the same
//   pixels as a headless snapshot, plus blinking and the cursor); while
//   `Graphics` is active it shows the framebuffer through the DAC
//   (RenderGraphicsScreen) at the mode's resolution, with no cursor and
//   nothing blinking, and after CloseGraph the text screen again. Every frame
//   is stretched to 4:3 with nearest-neighbour sampling and letterboxed
//   inside the window, as a VGA monitor fills its screen with 320x200 and
//   640x480 alike. It is resizable; Alt+Enter toggles desktop full screen;
//   the mouse is never grabbed.
// - Blinking characters and the cursor blink at the VGA rates.
// - Keys become the PC's key bytes in `Keyboard`: text as CP437 bytes, Enter,
//   Esc, Backspace, Tab and Ctrl+letter as their control bytes, the grey and
//   keypad navigation keys and F1-F12 as extended keys (0, scan code).
// - Ctrl+F5 writes the frame as the program drew it (720x400 for text, the
//   mode's size in graphics, as a snapshot shows it) to vlma1-NNNN.png in the
//   directory the program started in, taking the first number no file has,
//   never overwriting one.
// - Closing the window ends the program at once as an interrupted run (exit
//   code 1), and an end signal N (SIGINT, SIGTERM, SIGUSR1, ... see
//   CatchEndSignals) with exit code 128 + N, through the one exit path, which
//   calls Close(). A signal is never lost, whenever it comes: the run-time's
//   handler hands it to a thread that posts SDL's quit event, which wakes any
//   wait.
// - Close() is idempotent: it stops that thread, destroys the window and
//   quits SDL's video.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace vlma1 {

std::unique_ptr<Backend> MakeWindowBackend();

}  // namespace vlma1

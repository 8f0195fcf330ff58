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
//   640x480 alike. It is resizable; the mouse is never grabbed.
// - Alt+Enter toggles full screen and back: the whole 4:3 picture on the
//   whole display, letterboxed. A window manager is asked to do it where one
//   runs that takes the request (EWMH's _NET_WM_STATE_FULLSCREEN); where
//   none does, the backend itself moves the window over the display and back
//   to where it was.
// - Frames are presented on a thread of their own, so a slow display never
//   holds the program's clock back: a frame the display has no time for is
//   replaced by the next one. A Delay(0) lets no time pass and hands the
//   window nothing; the next wait shows the screen as it then stands.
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

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/backend.h"

namespace vlma1 {

std::unique_ptr<Backend> MakeWindowBackend();

// What window backends did in this process, counted from zero at start.
// Tests and the fade benchmark read it; nothing in the program does.
struct WindowFrameCounts {
  // Frames the program handed to the window: at most one per wait or look
  // for a key, and only when the screen changed.
  std::atomic<std::uint64_t> handed{0};
  // Frames the window put on the display. Fewer when frames come faster than
  // the display shows them: only the newest waiting frame is shown.
  std::atomic<std::uint64_t> presented{0};
};
extern WindowFrameCounts WindowFrames;

}  // namespace vlma1

// The terminal backend: the magazine in the terminal it was started from.
//
// Nothing is sent to the terminal and its modes stay untouched until the
// program first waits or looks for a key, so a run that only prints (the
// usage text) leaves plain text on an untouched terminal. Then the backend
// saves the terminal's modes, switches to raw input (no echo, no line
// editing; Ctrl-C is the byte 3, only the suspend key Ctrl+Z keeps its
// meaning) and to the alternate screen,
// and from then on presents video memory at every delay and key wait through
// TerminalPainter, reading keys through TerminalKeyDecoder into the keyboard
// queue. Waiting sleeps in poll() until input, a signal or the next deadline;
// an idle menu costs no processor time.
//
// Every way out puts the terminal back as it was found: Close (idempotent)
// resets styles, shows the cursor, leaves the alternate screen and restores
// the saved modes. The end signals (SIGTERM, SIGHUP, SIGINT, SIGPIPE, SIGUSR1
// and the others the run-time catches) end the program through the exit path
// with code 128 + the signal; a crash signal restores the terminal from
// inside the handler and then takes its default action. A lost terminal (end
// of input) ends the program as a hang-up would.
//
// A stop (Ctrl+Z, SIGTSTP) puts the terminal back the same way and stops the
// process; the continue (SIGCONT, `fg`) takes raw mode and the alternate
// screen again and repaints everything, and the modes the end restores are
// then the ones the terminal had at the continue.
//
// The screen follows the terminal's size, measured again at every SIGWINCH:
// centred on black in a larger terminal; in a terminal of 24 rows, which is
// asked once for a 25th (CSI 8;25;W t) where that can help, 24 of the 25
// rows as TerminalPainter chooses them; in a smaller one, a request to
// enlarge it.
//
// While the graphics library is in a graphics mode the screen shows its
// framebuffer instead (see terminal_graphics.h): sixel or kitty images or
// block symbols, as VLMA1_TERM_GRAPHICS=auto|sixel|kitty|symbols chooses.
// Leaving graphics repaints the text screen whole; kitty images are deleted
// on the way out.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace vlma1 {

// The terminal backend, or null when standard input or output is not a
// terminal. A VLMA1_TERM_GRAPHICS that is not one of auto, sixel, kitty,
// symbols is a problem of the environment: null, with the reason in
// `problem` (empty otherwise).
std::unique_ptr<Backend> MakeTerminalBackend(std::string& problem);

}  // namespace vlma1

// The stand-in PC: everything the magazine runs on. Subsystems include only
// this header.
//
//   video.h          text video memory at B800h, the DAC, cursor, blink, mode set
//   text_console.h   windowed character output, key input, delays
//   heap.h           the accounted program heap and its owners
//   files.h          DOS-style files that fail through the run-time error path
//   drive.h          the folders behind the plain file names: the issue's, the private one
//   graphics.h       the graphics library: drivers, the 256-colour framebuffer, 8x8 text
//   stream.h         the buffered read stream of the picture archive
//   runtime.h        the one exit path, run-time errors, temporary files
//   probes.h         processor self-tests and DOS service requests
//   mod_player.h     the MOD player behind the background music
//   trace.h          the event trace
//   snapshot.h       snapshot files
//   cp437.h          the PC character set as Unicode
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/drive.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/mod_player.h"
#include "platform/probes.h"
#include "platform/runtime.h"
#include "platform/snapshot.h"
#include "platform/stream.h"
#include "platform/text_console.h"
#include "platform/trace.h"
#include "platform/video.h"

namespace vlma1 {

// Sets up the stand-in PC for a run of the program named by args[0] with the
// arguments that follow: chooses the backend (VLMA1_VIDEO), reads the key
// script of a headless run, opens the trace (VLMA1_TRACE), notes the
// snapshot folder (VLMA1_SNAP_DIR), and puts the DOS screen the program is
// started from into video memory. Returns 0, or an exit code after printing
// what is wrong with the environment on standard error.
int StartPlatform(const std::vector<std::string>& args);

// Puts the screen a DOS prompt leaves into video memory: the prompt and the
// command as typed on row 1 in light grey, the rest blank, the cursor at
// column 1 of the next row.
void ShowDosPrompt(const std::vector<std::string>& args);

// Resets the whole stand-in PC to the state at power-on of a test: a text
// mode set, an empty keyboard, whole-screen console, empty heap, no backend,
// the host probes, no trace or snapshots.
void ResetPlatform();

}  // namespace vlma1

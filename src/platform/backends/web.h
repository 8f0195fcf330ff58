// The web backend: the stand-in PC's screen on the canvas of a browser page,
// when the program is compiled to WebAssembly. The page's JavaScript (web/)
// is glue only: it draws the frames it is handed, queues the keys it sees,
// plays the sound it is given, and sleeps when asked. Everything the display
// decides (what a frame shows, when it changes, what a key types) is decided
// here, with the same code as the window.
//
// Contract:
// - Real time (MakeWebBackend): every wait gives control back to the browser
//   (emscripten's Asyncify), so the page stays responsive while the program
//   blocks on a delay or a key. A frame is handed to the page only when video
//   memory, the palette, the blink phase or the cursor changed; an idle
//   screen with nothing blinking costs nothing, the program sleeping until a
//   key arrives. Keys go through the PC key table the window uses.
// - Scripted (MakeScriptedWebBackend): the headless backend's virtual time
//   and key script, exactly; between its steps the page is shown what the
//   screen holds and given a moment, at most every 50 ms of real time.
// - Close() leaves the canvas as it stands; what the exit path prints then
//   appears on the DOS screen (ShowHostPrintOnScreen), which
//   ShowFinalWebFrame puts on the canvas once the program has ended.
#pragma once

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/key_script.h"

namespace vlma1 {

std::unique_ptr<Backend> MakeWebBackend();
std::unique_ptr<Backend> MakeScriptedWebBackend(std::vector<ScriptItem> script);

// Hands the page the screen as it stands (the DOS screen after the end).
void ShowFinalWebFrame();

}  // namespace vlma1

// Every value the program keeps for the whole run, above the platform and
// in it, put back as a run starts with them: each test, and each whole run
// a test makes in its own process, starts from nothing, whatever ran before
// it in whatever order.
#pragma once

#include "ansi/ansi.h"
#include "console/console.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace vlma1::testing {

// The row store goes back to the heap before the heap itself is reset.
inline void ResetProgramState() {
  ResetShellState();
  ResetAnsiState();
  ResetConsoleState();
  ResetPlatform();
}

}  // namespace vlma1::testing

// The clock of the stand-in PC. The backend owns time; these are the calls
// the rest of the platform uses.
#pragma once

#include <cstdint>

namespace vlma1 {

std::uint64_t NowMs();
void DelayMs(std::uint32_t ms);

// Work that must keep pace with time whatever the program waits on: it runs
// after every delay and every wait for a key (the music's output registers
// its feeding here when it opens). Registering a function twice registers it
// once.
void AtEveryWake(void (*hook)());

// Runs that work; called by every wait of the platform and its backends.
void RunWakeHooks();

}  // namespace vlma1

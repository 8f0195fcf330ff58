// The clock of the stand-in PC. The backend owns time; these are the calls
// the rest of the platform uses.
#pragma once

#include <cstdint>

namespace vlma1 {

std::uint64_t NowMs();
void DelayMs(std::uint32_t ms);

}  // namespace vlma1

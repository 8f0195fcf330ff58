// Time goes through the active backend. See clock.h.
#include "platform/clock.h"

#include "platform/backend.h"
#include "platform/mod_player.h"

namespace vlma1 {

std::uint64_t NowMs() { return ActiveBackend ? ActiveBackend->NowMs() : 0; }

void DelayMs(std::uint32_t ms) {
  if (ActiveBackend) ActiveBackend->Delay(ms);
  MusicCatchUp();
}

}  // namespace vlma1

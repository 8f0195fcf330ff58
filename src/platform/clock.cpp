// Time and the keyboard buffer go through the active backend. See clock.h.
#include "platform/clock.h"

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mod_player.h"

namespace vlma1 {

std::unique_ptr<Backend> ActiveBackend;
KeyboardBuffer Keyboard;

std::uint64_t NowMs() { return ActiveBackend ? ActiveBackend->NowMs() : 0; }

void DelayMs(std::uint32_t ms) {
  if (ActiveBackend) ActiveBackend->Delay(ms);
  MusicCatchUp();
}

}  // namespace vlma1

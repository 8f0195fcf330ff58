// Time goes through the active backend. See clock.h.
#include "platform/clock.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"

namespace vlma1 {
namespace {
// Registered hooks, run in the order they were added.
std::vector<void (*)()> wakeHooks;
}  // namespace

// With no active backend, the time stays at 0.
std::uint64_t NowMs() { return ActiveBackend ? ActiveBackend->NowMs() : 0; }

void DelayMs(std::uint32_t ms) {
  if (ActiveBackend) ActiveBackend->Delay(ms);
  // The hooks run even when there is no backend and the delay does nothing.
  RunWakeHooks();
}

void AtEveryWake(void (*hook)()) {
  if (std::find(wakeHooks.begin(), wakeHooks.end(), hook) == wakeHooks.end()) wakeHooks.push_back(hook);
}

void RunWakeHooks() {
  for (void (*hook)() : wakeHooks) hook();
}

}  // namespace vlma1

// Waiting in whole-run tests: the program runs in real time beside the test,
// so a test waits for the event it needs by looking again and again, never
// for a fixed time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace vlma1::testing {

// How long a test waits for any one event before it gives up: a run reaches
// its menu in about 3 s, and even a machine loaded with two sanitizer builds
// is far inside this, so only a real fault ends a wait.
constexpr auto kPollLimit = std::chrono::seconds(120);
constexpr auto kPollPause = std::chrono::milliseconds(50);

// Calls `done` every kPollPause until it holds (true) or kPollLimit has
// passed since the first call (false, after a last look).
inline bool Poll(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + kPollLimit;
  while (std::chrono::steady_clock::now() < giveUp) {
    if (done()) return true;
    std::this_thread::sleep_for(kPollPause);
  }
  return done();
}

}  // namespace vlma1::testing

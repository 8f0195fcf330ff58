// What a display backend does for the stand-in PC: it owns time, the source
// of keys and the real display. The platform calls it when the program waits
// (a delay, a key read) or looks for a key; the magazine never sees it.
//
// Window and terminal backends keep real time and present `Video` while the
// program waits. The headless backend keeps virtual time: a delay moves the
// clock at once and a blocking key read jumps to the next scripted key.
#pragma once

#include <cstdint>
#include <memory>

namespace vlma1 {

class Backend {
 public:
  virtual ~Backend() = default;

  // Milliseconds since the program started.
  virtual std::uint64_t NowMs() = 0;

  // The program looks for a key (a key-waiting test or a key read) and none
  // waits in the keyboard queue: the backend may put keys there.
  virtual void LookForKey() = 0;

  // The program blocks on a key read and none waits: returns once the
  // keyboard queue holds a key (or ends the program).
  virtual void WaitForKey() = 0;

  // The program has taken a key byte out of the keyboard queue.
  virtual void KeyTaken() {}

  // Lets `ms` milliseconds pass.
  virtual void Delay(std::uint32_t ms) = 0;

  // Puts the real display back as it was found (terminal modes, window
  // closed). Called once on every way out, before anything is reported.
  virtual void Close() = 0;
};

// The backend chosen at start. Null until StartPlatform (or a test) sets it.
extern std::unique_ptr<Backend> ActiveBackend;

}  // namespace vlma1

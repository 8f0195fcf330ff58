// End signals for the window. SDL's own handlers only set a flag that its
// event pump looks at before the wait for X events begins. A signal that
// lands between that look and the wait (a preempted moment on a loaded
// machine) is not seen until some other event comes, and a menu waiting for
// a key with nothing blinking then waits for ever. So SDL installs none
// here: the run-time's handler (see CatchEndSignals) writes a byte to a
// pipe, a thread of ours blocked on the pipe pushes SDL_QUIT, and SDL wakes
// a waiting thread for every pushed event, whenever the push comes.
#pragma once

#include <thread>

namespace vlma1 {

class EndSignalWatch {
 public:
  // Starts the thread; Ready() tells whether it runs.
  EndSignalWatch();
  ~EndSignalWatch() { Stop(); }
  EndSignalWatch(const EndSignalWatch&) = delete;
  EndSignalWatch& operator=(const EndSignalWatch&) = delete;

  bool Ready() const { return thread_.joinable(); }

  // The run-time's end signal handler wakes the thread from now on.
  void Listen();

  // Stops the wake-ups and ends the thread. Idempotent.
  void Stop();

 private:
  static void Watch(int readFd);
  void CloseFds();

  int readFd_ = -1;
  int writeFd_ = -1;
  std::thread thread_;
};

}  // namespace vlma1

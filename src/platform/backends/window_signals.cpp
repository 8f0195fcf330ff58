// End signals for the window. See window_signals.h.
#include "platform/backends/window_signals.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/runtime.h"

namespace vlma1 {

EndSignalWatch::EndSignalWatch() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  readFd_ = fds[0];
  writeFd_ = fds[1];
  // The handler must never block; the thread reads blocking.
  fcntl(writeFd_, F_SETFL, fcntl(writeFd_, F_GETFL) | O_NONBLOCK);
  try {
    thread_ = std::thread(&EndSignalWatch::Watch, readFd_);
  } catch (const std::system_error&) {
    CloseFds();
  }
}

void EndSignalWatch::Listen() {
  if (Ready()) WakeOnEndSignal(writeFd_);
}

void EndSignalWatch::Stop() {
  if (writeFd_ >= 0) WakeOnEndSignal(-1);
  // End of file ends the thread's read.
  if (writeFd_ >= 0) close(writeFd_);
  writeFd_ = -1;
  if (thread_.joinable()) thread_.join();
  CloseFds();
}

void EndSignalWatch::Watch(int readFd) {
  for (;;) {
    char byte = 0;
    const ssize_t got = read(readFd, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  SDL_TLSCleanup();  // what SDL keeps for this thread, which it did not start
}

void EndSignalWatch::CloseFds() {
  for (int* fd : {&readFd_, &writeFd_}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

}  // namespace vlma1

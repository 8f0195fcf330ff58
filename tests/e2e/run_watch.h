// Waiting on a running program's events: a whole-run test that waits for
// something the program does (a line in its trace, a file it writes, its
// end) sleeps until the program's folder changes or the program ends, and
// looks again then. It gives up only when the program has ended without the
// event, never after a budget of seconds, so a slow machine (a sanitizer
// build under load) only makes the wait longer.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <functional>

namespace vlma1::testing {

class RunWatch {
 public:
  // Watches process `pid` (a child of the test) and the folder it writes in.
  RunWatch(pid_t pid, const std::filesystem::path& folder)
      : processFd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))), folderFd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (folderFd_ >= 0) inotify_add_watch(folderFd_, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO);
  }
  ~RunWatch() {
    for (int fd : {processFd_, folderFd_}) {
      if (fd >= 0) close(fd);
    }
  }
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;

  // Waits until `done` holds (true), or the program has ended without it
  // (false, after a last look). `ended` tells whether the program has ended,
  // and may reap it.
  bool Until(const std::function<bool()>& done, const std::function<bool()>& ended) {
    for (;;) {
      if (done()) return true;
      if (ended()) return done();
      Sleep();
    }
  }

 private:
  // Until the folder changes or the process ends. Where the kernel lacks
  // either watch, a short nap stands in for it.
  void Sleep() {
    std::array<pollfd, 2> fds{{{processFd_, POLLIN, 0}, {folderFd_, POLLIN, 0}}};
    const bool watched = processFd_ >= 0 && folderFd_ >= 0;
    if (poll(fds.data(), fds.size(), watched ? -1 : kNapMs) < 0 && errno != EINTR) return;
    if (folderFd_ >= 0) {
      std::array<char, 4096> events;
      while (read(folderFd_, events.data(), events.size()) > 0) {
      }
    }
  }

  static constexpr int kNapMs = 50;
  int processFd_;
  int folderFd_;
};

}  // namespace vlma1::testing

// Showing a view again on every rebuild. See view_refresh.h.
#include "tools/view_refresh.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace vlma1::tools {

namespace {

constexpr int kSettleMs = 300;  // a build renames its files one after another
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

std::atomic<pid_t> viewer{0};
std::atomic<int> passedOn{0};

void PassOn(int signal) {
  passedOn.store(signal);
  if (const pid_t child = viewer.load(); child > 0) kill(child, signal);
}

// The view's exit status as a shell gives it.
int StatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return StatusOf(status);
}

}  // namespace

int ShowAgainOnRebuild(const std::vector<fs::path>& files, const std::function<int()>& show) {
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  std::map<int, fs::path> folders;  // watch -> folder
  std::set<fs::path> watched;
  for (const fs::path& file : files) {
    const fs::path absolute = fs::absolute(file).lexically_normal();
    watched.insert(absolute);
    if (watch >= 0) {
      const int wd = inotify_add_watch(watch, absolute.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
      if (wd >= 0) folders[wd] = absolute.parent_path();
    }
  }
  struct sigaction passOn{};
  passOn.sa_handler = PassOn;
  sigemptyset(&passOn.sa_mask);
  std::map<int, struct sigaction> found;
  for (int signal : kEndSignals) sigaction(signal, &passOn, &found[signal]);
  // What becomes of the view (ended, or stopped by Ctrl+Z) arrives as SIGCHLD
  // in a signalfd.
  sigset_t childSignal, oldMask;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childSignal, &oldMask);
  const int childEvents = signalfd(-1, &childSignal, SFD_CLOEXEC | SFD_NONBLOCK);
  const auto restore = [&] {
    for (auto& [signal, action] : found) sigaction(signal, &action, nullptr);
    if (childEvents >= 0) close(childEvents);
    if (watch >= 0) close(watch);
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  };

  const pid_t parent = getpid();
  for (;;) {
    const pid_t child = fork();
    if (child < 0) {
      restore();
      std::cerr << "vlma1-inspect: cannot start the view\n";
      return 1;
    }
    if (child == 0) {
      for (auto& [signal, action] : found) sigaction(signal, &action, nullptr);
      sigprocmask(SIG_SETMASK, &oldMask, nullptr);
      // The view goes with this process, however it ends (SIGKILL too), as
      // an end signal ends it: the display is given back whole.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) std::exit(128 + SIGTERM);
      std::exit(show());
    }
    viewer.store(child);
    std::optional<int> ended;  // the view's status once it has ended
    bool rebuilt = false;
    while (!ended && !rebuilt) {
      pollfd waits[2] = {{childEvents, POLLIN, 0}, {watch, POLLIN, 0}};
      if (poll(waits, 2, -1) < 0 && errno != EINTR) break;
      if ((waits[0].revents & POLLIN) != 0) {
        signalfd_siginfo info;
        while (read(childEvents, &info, sizeof info) > 0) {
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG | WUNTRACED) == child) {
          if (WIFSTOPPED(status)) {
            // Ctrl+Z in the view: stop here too, so the shell takes the
            // terminal back; its SIGCONT reaches the whole process group.
            raise(SIGTSTP);
          } else {
            ended = StatusOf(status);
          }
        }
      }
      if ((waits[1].revents & POLLIN) == 0) continue;
      // One of the view's files replaced? Wait until the writes settle.
      for (bool settling = true; settling;) {
        settling = false;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
          for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->len > 0 && watched.contains(folders[event->wd] / event->name)) rebuilt = settling = true;
          }
        }
        if (settling) {
          pollfd more{watch, POLLIN, 0};
          settling = poll(&more, 1, kSettleMs) > 0;
        }
      }
    }
    // The view ended by itself (or by a signal passed on): so does this.
    const bool endedByItself = ended.has_value() || passedOn.load() != 0;
    if (!ended) {
      if (passedOn.load() == 0) kill(child, SIGTERM);
      ended = WaitFor(child);
    }
    viewer.store(0);
    if (endedByItself || !rebuilt) {
      restore();
      return *ended;
    }
  }
}

}  // namespace vlma1::tools

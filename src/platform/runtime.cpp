// The exit path. See runtime.h.
#include "platform/runtime.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <set>
#include <vector>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/snapshot.h"
#include "platform/text_console.h"
#include "platform/trace.h"

namespace vlma1 {

std::vector<std::string> ProgramArguments;

namespace {
std::vector<std::function<void()>> endHooks;
std::set<std::string> createdFiles;

// The same files for a crash handler, which may take no lock and allocate
// nothing: fixed slots, each published by its flag once its name is in
// place. The program makes two such files at most; a name that does not fit
// a slot is only left behind by a crash, as before.
struct CrashRemoval {
  std::atomic<bool> live{false};
  std::array<char, 1024> name{};
};
std::array<CrashRemoval, 8> crashRemovals;
CrashRemoval crashFolder;
static_assert(std::atomic<bool>::is_always_lock_free);

void ForgetCrashRemovals() {
  for (CrashRemoval& slot : crashRemovals) slot.live.store(false);
  crashFolder.live.store(false);
}

void Publish(CrashRemoval& slot, const std::string& name) {
  std::copy(name.begin(), name.end(), slot.name.begin());
  slot.name[name.size()] = '\0';
  slot.live.store(true);
}
bool finished = false;
int finishedCode = 0;
bool hostPrintOnScreen = false;

// The end signals that exist on every Linux; the real-time ones are added
// when they are caught, since their numbers are known only at run time.
constexpr int kEndSignals[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// What the end signal handler reaches. It runs at any moment on any thread
// (the audio thread too), so it touches only these lock-free atomics and
// calls only write().
std::atomic<int> pendingEndSignal{0};
std::atomic<int> endSignalWakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

struct CaughtSignal {
  int number;
  struct sigaction found;
};
std::vector<CaughtSignal> caughtSignals;
bool endSignalsCaught = false;

// The first signal is the one the exit code reports.
void OnEndSignal(int signal) {
  const int savedErrno = errno;
  int none = 0;
  pendingEndSignal.compare_exchange_strong(none, signal);
  const char byte = 0;
  if (const int fd = endSignalWakeFd.load(); fd >= 0 && write(fd, &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = savedErrno;
}

void Catch(int signal) {
  struct sigaction found{};
  if (sigaction(signal, nullptr, &found) != 0) return;
  if ((found.sa_flags & SA_SIGINFO) != 0 || found.sa_handler != SIG_DFL) return;
  struct sigaction action{};
  sigemptyset(&action.sa_mask);
  // SA_RESTART: a signal must not fail a file read or a write in the middle.
  // A wait in poll() is woken all the same (poll is never restarted), and a
  // wait elsewhere by the wake-up byte.
  action.sa_flags = SA_RESTART;
  action.sa_handler = OnEndSignal;
  if (sigaction(signal, &action, nullptr) == 0) caughtSignals.push_back(CaughtSignal{signal, found});
}
}  // namespace

void Halt(int code) { throw ProgramEnd{EndKind::Normal, code, {}}; }

void RunError(int code, const std::string& place) { throw ProgramEnd{EndKind::RunTimeError, code, place}; }

void FailWithMessage(int code, const std::string& message) { throw ProgramEnd{EndKind::Failure, code, {}, message}; }

void EndProgram(EndKind kind, int code) { throw ProgramEnd{kind, code, {}}; }

void AtProgramEnd(std::function<void()> hook) { endHooks.push_back(std::move(hook)); }

void NoteFileCreated(const std::string& name) {
  createdFiles.insert(name);
  if (name.size() >= CrashRemoval{}.name.size()) return;
  for (CrashRemoval& slot : crashRemovals) {
    if (slot.live.load() && name == slot.name.data()) return;
  }
  for (CrashRemoval& slot : crashRemovals) {
    if (slot.live.load()) continue;
    Publish(slot, name);
    return;
  }
}

void NoteFolderCreated(const std::string& path) {
  crashFolder.live.store(false);
  if (path.size() < crashFolder.name.size()) Publish(crashFolder, path);
}

void NoteFolderRemoved(const std::string& path) {
  if (crashFolder.live.load() && path == crashFolder.name.data()) crashFolder.live.store(false);
}

void NoteFileDeleted(const std::string& name) {
  createdFiles.erase(name);
  for (CrashRemoval& slot : crashRemovals) {
    if (slot.live.load() && name == slot.name.data()) slot.live.store(false);
  }
}

void RemoveCreatedFilesInCrash() {
  for (CrashRemoval& slot : crashRemovals) {
    if (!slot.live.load()) continue;
    struct stat info {};
    if (lstat(slot.name.data(), &info) == 0 && S_ISREG(info.st_mode)) unlink(slot.name.data());
  }
  if (crashFolder.live.load()) rmdir(crashFolder.name.data());
}

void CatchEndSignals() {
  if (endSignalsCaught) return;
  endSignalsCaught = true;
  for (int signal : kEndSignals) Catch(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) Catch(signal);
}

void ReleaseEndSignals() {
  for (const CaughtSignal& caught : caughtSignals) sigaction(caught.number, &caught.found, nullptr);
  caughtSignals.clear();
  endSignalsCaught = false;
}

void WakeOnEndSignal(int fd) { endSignalWakeFd.store(fd); }

void EndIfSignalled() {
  if (const int signal = pendingEndSignal.exchange(0); signal != 0) EndProgram(EndKind::Interrupted, 128 + signal);
}

void HostPrint(const std::string& cp437Text) {
  // Line ends stay line ends; every other byte shows as its glyph.
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = cp437Text.find('\n', start)) != std::string::npos; start = end + 1) {
    out += Cp437ToUtf8(std::string_view(cp437Text).substr(start, end - start)) + "\n";
  }
  out += Cp437ToUtf8(std::string_view(cp437Text).substr(start));
  std::cout << out << std::flush;
  if (hostPrintOnScreen) {
    for (char byte : cp437Text) {
      if (byte == '\n') {
        Console.LineBreak();
      } else {
        Console.WriteChar(static_cast<std::uint8_t>(byte));
      }
    }
  }
}

void ShowHostPrintOnScreen(bool shown) { hostPrintOnScreen = shown; }

void ResetRuntime() {
  ProgramArguments.clear();
  endHooks.clear();
  createdFiles.clear();
  ForgetCrashRemovals();
  finished = false;
  finishedCode = 0;
  hostPrintOnScreen = false;
  ReleaseEndSignals();
  pendingEndSignal.store(0);
  endSignalWakeFd.store(-1);
}

int FinishProgram(const ProgramEnd& end) {
  if (finished) return finishedCode;
  finished = true;
  finishedCode = end.code;

  // The real display comes back before anything is printed on it.
  if (ActiveBackend) ActiveBackend->Close();
  for (auto& hook : endHooks) hook();
  endHooks.clear();

  if (end.kind == EndKind::RunTimeError) {
    TraceEvent("runerror " + std::to_string(end.code) + " " + end.place);
    HostPrint("Runtime error " + std::to_string(end.code) + " at " + end.place + ".\n");
  }
  if (end.kind == EndKind::Failure) HostPrint(end.message);
  // Only a regular file is removed: whatever else bears the name now is not
  // what this run wrote.
  if (end.kind != EndKind::Normal) {
    for (const std::string& name : createdFiles) {
      struct stat info {};
      if (lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(name.c_str());
    }
  }
  createdFiles.clear();
  ForgetCrashRemovals();

  WriteSnapshotIfAsked("exit");
  TraceEvent("heap high-water=" + std::to_string(Heap.HighWater()));
  TraceEvent("exit " + std::to_string(end.code));
  CloseTrace();
  // Until here a signal only waits its turn; the work is done.
  ReleaseEndSignals();
  return end.code;
}

int RunProgram(const std::function<void()>& body) {
  try {
    body();
    return FinishProgram(ProgramEnd{EndKind::Normal, 0, {}});
  } catch (const ProgramEnd& end) {
    return FinishProgram(end);
  }
}

}  // namespace vlma1

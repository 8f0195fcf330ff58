// How long a palette fade takes in real time on the real displays. A fade of
// the standard text palette is 63 passes paced at 10 ms, so FadeOut(10) and
// FadeIn(10) should each take 630 ms; the goal is 630 ms +-2 %.
//
// Each benchmark runs 20 fades of a full, many-coloured text screen and
// reports the mean as its time, the fastest and slowest fade as min_ms and
// max_ms, and in its label whether all 20 kept inside the goal:
//
// - Window: the real SDL2 window backend on the display DISPLAY names, or,
//   without one, on an Xvfb server of its own. Skipped, with the reason, when
//   there is neither. frames is the number of frames presented per fade.
// - Terminal: the real terminal backend and painter in a child process whose
//   standard input and output are a pseudo-terminal that the benchmark reads
//   as fast as it is written, with 24-bit colour. bytes is what one fade
//   sends to the terminal.
//
// A FadeOut is always timed from the full palette and a FadeIn from black:
// the fade in the other direction runs untimed between two timed ones.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "e2e/virtual_display.h"
#include "platform/backends/terminal.h"
#include "platform/backends/window.h"
#include "platform/platform.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFades = 20;
constexpr double kGoalMs = 630.0;
constexpr double kToleranceMs = kGoalMs * 0.02;

enum class Direction : char { Out = 'o', In = 'i' };

// Every cell a letter in its own colours, none blinking, the cursor hidden:
// the display redraws the whole screen at every pass of a fade.
void FillTestScreen() {
  for (int row = 1; row <= vlma1::kTextRows; ++row) {
    for (int column = 1; column <= vlma1::kTextColumns; ++column) {
      const int cell = (row - 1) * vlma1::kTextColumns + (column - 1);
      vlma1::CellChar(column, row) = static_cast<std::uint8_t>('A' + cell % 26);
      vlma1::CellAttr(column, row) = static_cast<std::uint8_t>((cell * 7 + row) % 128);
    }
  }
  vlma1::SetCursorType(0x20, 0);
}

// One fade from its start to its return, in milliseconds.
double TimedFade(Direction direction) {
  const Clock::time_point start = Clock::now();
  if (direction == Direction::Out) {
    vlma1::FadeOut(10);
  } else {
    vlma1::FadeIn(10);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The untimed fade that brings the palette to where the timed one starts.
void FadeToStartOf(Direction direction) {
  if (direction == Direction::Out) {
    vlma1::FadeIn(10);
  } else {
    vlma1::FadeOut(10);
  }
}

void Report(benchmark::State& state, const std::vector<double>& fades) {
  if (fades.empty()) return;
  double sum = 0;
  for (double ms : fades) sum += ms;
  const double fastest = *std::min_element(fades.begin(), fades.end());
  const double slowest = *std::max_element(fades.begin(), fades.end());
  state.counters["mean_ms"] = sum / static_cast<double>(fades.size());
  state.counters["min_ms"] = fastest;
  state.counters["max_ms"] = slowest;
  const auto outside = std::count_if(fades.begin(), fades.end(), [](double ms) { return ms < kGoalMs - kToleranceMs || ms > kGoalMs + kToleranceMs; });
  std::ostringstream label;
  if (outside == 0) {
    label << "all " << fades.size() << " within 630 ms +-2 %";
  } else {
    label << outside << " of " << fades.size() << " OUTSIDE 630 ms +-2 %";
  }
  state.SetLabel(label.str());
}

std::optional<std::string> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The window

// The display the window opens on, or why there is none.
std::optional<std::string> WindowDisplay(std::string& why) {
  static std::unique_ptr<vlma1::testing::VirtualDisplay> ownServer;
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') return std::string(display);
  if (!ownServer) {
    if (!FindOnPath("Xvfb")) {
      why = "no window: DISPLAY is not set and Xvfb is not installed";
      return std::nullopt;
    }
    ownServer = std::make_unique<vlma1::testing::VirtualDisplay>();
  }
  if (ownServer->Name().empty()) {
    why = "no window: DISPLAY is not set and Xvfb did not start";
    return std::nullopt;
  }
  return ownServer->Name();
}

void WindowFade(benchmark::State& state, Direction direction) {
  std::string why;
  const std::optional<std::string> display = WindowDisplay(why);
  if (!display) {
    state.SkipWithError(why.c_str());
    return;
  }
  setenv("DISPLAY", display->c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  vlma1::ResetPlatform();
  vlma1::ActiveBackend = vlma1::MakeWindowBackend();
  if (!vlma1::ActiveBackend) {
    state.SkipWithError(("no window: cannot open one on " + *display).c_str());
    return;
  }
  FillTestScreen();
  vlma1::StartConsoleServices();
  // The window opens and settles before the first fade.
  vlma1::Console.Delay(500);
  if (direction == Direction::In) vlma1::FadeOut(10);

  std::vector<double> fades;
  std::uint64_t timedFrames = 0;
  for (auto _ : state) {
    const std::uint64_t before = vlma1::WindowFrames.presented;
    fades.push_back(TimedFade(direction));
    timedFrames += vlma1::WindowFrames.presented - before;
    state.SetIterationTime(fades.back() / 1000.0);
    FadeToStartOf(direction);
  }
  state.counters["frames"] = static_cast<double>(timedFrames) / static_cast<double>(fades.size());
  Report(state, fades);
  vlma1::ResetPlatform();
}

// ---------------------------------------------------------------------------
// The terminal

// What the child reports for one fade.
struct FadeResult {
  double ms = 0;
};

// The terminal backend in a child process on a pseudo-terminal: the child
// fades when told through a pipe and answers with the time it took, while
// this side reads and counts everything it writes to the terminal.
class TerminalChild {
 public:
  TerminalChild() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const char* slaveName = ptsname(master_);
    if (slaveName == nullptr) return;
    const std::string slave = slaveName;
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    int commands[2];
    int results[2];
    if (pipe2(commands, O_CLOEXEC) != 0) return;
    if (pipe2(results, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The child's read of commands ends when this side closes its end.
      close(commands[1]);
      close(results[0]);
      setsid();
      const int terminal = open(slave.c_str(), O_RDWR);
      if (terminal < 0) _exit(2);
      ioctl(terminal, TIOCSWINSZ, &size);
      dup2(terminal, 0);
      dup2(terminal, 1);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 2);
      _exit(Serve(commands[0], results[1]));
    }
    close(commands[0]);
    close(results[1]);
    commands_ = commands[1];
    results_ = results[0];
  }
  ~TerminalChild() {
    // Without commands the child puts the terminal back and ends; what it
    // still writes is read until its side of the terminal is closed.
    if (commands_ >= 0) close(commands_);
    if (pid_ > 0) {
      std::array<char, 65536> buffer;
      while (read(master_, buffer.data(), buffer.size()) > 0) {
      }
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, results_}) {
      if (fd >= 0) close(fd);
    }
  }
  TerminalChild(const TerminalChild&) = delete;
  TerminalChild& operator=(const TerminalChild&) = delete;

  bool Ready() const { return pid_ > 0; }

  // Has the child fade once; its time, or nothing when the child has gone.
  std::optional<double> Fade(Direction direction) {
    const char command = static_cast<char>(direction);
    if (write(commands_, &command, 1) != 1) return std::nullopt;
    FadeResult result;
    if (!ReadTerminalUntilResult(result)) return std::nullopt;
    return result.ms;
  }

  std::uint64_t BytesRead() const { return bytes_; }

 private:
  // The child's side: the terminal backend on standard input and output.
  static int Serve(int commands, int results) {
    setenv("TERM", "xterm-256color", 1);
    setenv("COLORTERM", "truecolor", 1);
    vlma1::ResetPlatform();
    std::string problem;
    vlma1::ActiveBackend = vlma1::MakeTerminalBackend(problem);
    if (!vlma1::ActiveBackend) return 3;
    FillTestScreen();
    vlma1::StartConsoleServices();
    vlma1::Console.Delay(100);
    for (char command = 0; read(commands, &command, 1) == 1;) {
      FadeResult result;
      result.ms = TimedFade(static_cast<Direction>(command));
      if (write(results, &result, sizeof result) != static_cast<ssize_t>(sizeof result)) break;
    }
    vlma1::ResetPlatform();  // the terminal is put back
    return 0;
  }

  // Reads what the child writes to the terminal, as a fast terminal would,
  // until its result comes; false when the child has gone.
  bool ReadTerminalUntilResult(FadeResult& result) {
    std::array<char, 65536> buffer;
    std::size_t got = 0;
    while (got < sizeof result) {
      std::array<pollfd, 2> fds = {pollfd{master_, POLLIN, 0}, pollfd{results_, POLLIN, 0}};
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if ((fds[0].revents & POLLIN) != 0) {
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n > 0) bytes_ += static_cast<std::uint64_t>(n);
      }
      if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
        const ssize_t n = read(results_, reinterpret_cast<char*>(&result) + got, sizeof result - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
      }
    }
    return true;
  }

  int master_ = -1;
  int commands_ = -1;
  int results_ = -1;
  pid_t pid_ = -1;
  std::uint64_t bytes_ = 0;
};

void TerminalFade(benchmark::State& state, Direction direction) {
  TerminalChild child;
  if (!child.Ready()) {
    state.SkipWithError("no pseudo-terminal for the terminal backend");
    return;
  }
  const Direction other = direction == Direction::Out ? Direction::In : Direction::Out;
  if (direction == Direction::In && !child.Fade(other)) {
    state.SkipWithError("the terminal backend did not start");
    return;
  }
  std::vector<double> fades;
  std::uint64_t timedBytes = 0;
  for (auto _ : state) {
    const std::uint64_t before = child.BytesRead();
    const std::optional<double> ms = child.Fade(direction);
    if (!ms) {
      state.SkipWithError("the terminal backend ended");
      return;
    }
    timedBytes += child.BytesRead() - before;
    fades.push_back(*ms);
    state.SetIterationTime(*ms / 1000.0);
    if (!child.Fade(other)) {
      state.SkipWithError("the terminal backend ended");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(timedBytes) / static_cast<double>(fades.size());
  Report(state, fades);
}

}  // namespace

BENCHMARK_CAPTURE(WindowFade, FadeOut10, Direction::Out)->Iterations(kFades)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WindowFade, FadeIn10, Direction::In)->Iterations(kFades)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalFade, FadeOut10, Direction::Out)->Iterations(kFades)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TerminalFade, FadeIn10, Direction::In)->Iterations(kFades)->UseManualTime()->Unit(benchmark::kMillisecond);

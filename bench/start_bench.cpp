// How soon the reader shows something: the time from exec to the first byte
// it writes to its terminal, on a pseudo-terminal that the benchmark reads.
//
// - Terminal: the magazine started in the issue's folder with the terminal
//   display, as a reader starts it; its first byte opens the alternate screen.
// - Usage: the path that prints the usage text and ends (an unknown option).
// - Echo: /bin/echo, the floor a program of the system reaches.
//
// Each iteration is one start; the time is wall time from before the fork to
// the first byte read. Goal: at most 60 ms for the terminal start.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Starts `argv` on a new pseudo-terminal in `folder` with `environment` set;
// returns the seconds until its first byte, or a negative number when none
// came within five seconds. The program is killed afterwards.
double SecondsToFirstByte(const std::vector<std::string>& argv, const std::string& folder,
                          const std::vector<std::pair<std::string, std::string>>& environment) {
  const Clock::time_point start = Clock::now();
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (child < 0) return -1;
  pollfd readable{master, POLLIN, 0};
  const bool came = poll(&readable, 1, 5000) == 1;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(master);
  return came ? seconds : -1;
}

void Start(benchmark::State& state, const std::vector<std::string>& argv) {
  const std::vector<std::pair<std::string, std::string>> environment = {
      {"VLMA1_VIDEO", "terminal"}, {"VLMA1_AUDIO", "none"}, {"TERM", "xterm-256color"}};
  for (auto _ : state) {
    const double seconds = SecondsToFirstByte(argv, VLMA1_ISSUE_DIR, environment);
    if (seconds < 0) return state.SkipWithError(("no byte from " + argv[0]).c_str());
    state.SetIterationTime(seconds);
  }
}

void TerminalStart(benchmark::State& state) { Start(state, {VLMA1_BINARY}); }
void UsageStart(benchmark::State& state) { Start(state, {VLMA1_BINARY, "--no-such-option"}); }
void EchoStart(benchmark::State& state) { Start(state, {"/bin/echo", "hello"}); }

}  // namespace

BENCHMARK(TerminalStart)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(UsageStart)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(EchoStart)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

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
#include <filesystem>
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

namespace fs = std::filesystem;

// A copy of the issue in a folder of its own, removed afterwards: a start
// that is killed leaves its screen file behind, which must not land in the
// build's issue.
class IssueCopy {
 public:
  IssueCopy() {
    std::string pattern = (fs::temp_directory_path() / "vlma1-start-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    for (const auto& entry : fs::directory_iterator(VLMA1_ISSUE_DIR)) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') fs::copy_file(entry.path(), folder_ / entry.path().filename());
    }
  }
  ~IssueCopy() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  IssueCopy(const IssueCopy&) = delete;
  IssueCopy& operator=(const IssueCopy&) = delete;
  const fs::path& Folder() const { return folder_; }

 private:
  fs::path folder_;
};

void Start(benchmark::State& state, const std::vector<std::string>& argv) {
  const std::vector<std::pair<std::string, std::string>> environment = {
      {"VLMA1_VIDEO", "terminal"}, {"VLMA1_AUDIO", "none"}, {"TERM", "xterm-256color"}};
  const IssueCopy issue;
  if (issue.Folder().empty()) return state.SkipWithError("cannot make a folder for the issue");
  for (auto _ : state) {
    const double seconds = SecondsToFirstByte(argv, issue.Folder().string(), environment);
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
